#pragma once

// Fixtures for the top bar, preset list, settings panel and About box tests:
// temporary product folders, a processor, a window that holds the panels the
// way the editor places them, preset files on disk, and a recording xdg-open.

#include "editor/panels/CorvanthilSetting.h"
#include "editor/panels/PanelTop.h"
#include "plugin/PavloreCorvanthilAudioProcessor.h"
#include "plugin/ScopedProductRoots.h"
#include "support/UniqueTempFolder.h"
#include "ui/KitTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace PanelTest
{
/** Holds the two panels as the editor does (design-space bounds, scaled by
    width / 530) and records what the top menu asks of an editor. */
struct StandInEditor : juce::Component
{
    explicit StandInEditor (PavloreCorvanthilAudioProcessor& p) : processor (p) {}

    void resized() override
    {
        const float scale = (float) getWidth() / 530.0f;
        processor.uiScale = scale;
        const auto transform = juce::AffineTransform::scale (scale);
        if (top != nullptr)
        {
            top->setBounds (0, 0, 530, 30);
            top->setTransform (transform);
        }
        if (settings != nullptr)
        {
            settings->setBounds (0, 29, 530, 71);
            settings->setTransform (transform);
        }
    }

    void savePluginProperties() { ++propertiesSaved; }

    PavloreCorvanthilAudioProcessor& processor;
    int defaultWidth = 530, defaultHeight = 650, propertiesSaved = 0;
    std::unique_ptr<Zorvan::Pavlore::Panel::Top<PavloreCorvanthilAudioProcessor, StandInEditor>> top;
    std::unique_ptr<Zorvan::Pavlore::Panel::Settings::CorvanthilSetting<PavloreCorvanthilAudioProcessor, StandInEditor>> settings;
};

using Top = Zorvan::Pavlore::Panel::Top<PavloreCorvanthilAudioProcessor, StandInEditor>;
using Access = Zorvan::Pavlore::Panel::ProgramAccess<PavloreCorvanthilAudioProcessor>;

inline juce::File presetFolder() { return Zorvan::ProductInfo::getPresetFolder (false); }

/** The live normalised values of all parameters. */
inline std::vector<float> liveValues (PavloreCorvanthilAudioProcessor& p)
{
    std::vector<float> values;
    for (int i = 0; i < p.parameterInfos.size(); ++i)
        values.push_back (p.getParameterObject (i)->getValue());
    return values;
}

/** The stored values of one page of the current program. */
inline std::vector<float> pageValues (PavloreCorvanthilAudioProcessor& p, int page)
{
    std::vector<float> values;
    auto& slot = p.programs[(size_t) p.currentProgram.load()];
    for (int i = 0; i < p.parameterInfos.size(); ++i)
        values.push_back (slot.values[(size_t) page][(size_t) i].load());
    return values;
}

/** Writes the processor's current page as a preset file. */
inline juce::File writePreset (PavloreCorvanthilAudioProcessor& p, const juce::File& file)
{
    file.getParentDirectory().createDirectory();
    p.createStateXml (true)->writeTo (file);
    return file;
}

/** Temporary product folders, a processor, and the panels in a window on
    the desktop. */
struct PanelWindow
{
    PanelWindow (bool onDesktop = true)
    {
        editor.top = std::make_unique<Top> (processor, editor, Zorvan::Pavlore::Panel::TopOptions {});
        editor.settings = std::make_unique<Zorvan::Pavlore::Panel::Settings::CorvanthilSetting<
            PavloreCorvanthilAudioProcessor, StandInEditor>> (processor, editor);
        editor.addAndMakeVisible (*editor.settings);
        editor.addAndMakeVisible (*editor.top);
        editor.setSize (530, 650);

        if (onDesktop)
        {
            editor.setTopLeftPosition (100, 100);
            editor.addToDesktop (0);
            editor.setVisible (true);
            // A window on a desktop of its own, as a host shows the editor:
            // on screen and in front before the test clicks or types into it.
            KitTest::giveFocusTo (editor);
        }
    }

    ~PanelWindow()
    {
        closeModals();
        // A box that was answered or closed is deleted by the message loop
        // only after its callback has run, and a test that failed early may
        // leave one pending: it runs here, while the panels it calls back
        // into still exist, instead of being torn down with the framework
        // when the process ends.
        KitTest::pumpUntil ([] { return closingWindow() == nullptr; });
        editor.removeFromDesktop();
    }

    /** A dialog or box window still on the desktop, or nullptr. */
    static juce::Component* closingWindow()
    {
        auto& desktop = juce::Desktop::getInstance();
        for (int i = 0; i < desktop.getNumComponents(); ++i)
            if (auto* window = dynamic_cast<juce::TopLevelWindow*> (desktop.getComponent (i)))
                return window;
        return nullptr;
    }

    static void closeModals()
    {
        for (int guard = 0; guard < 20 && juce::Component::getNumCurrentlyModalComponents() > 0; ++guard)
        {
            if (auto* modal = juce::Component::getCurrentlyModalComponent (0))
                modal->exitModalState (0);
            KitTest::pumpFor (20);
        }
    }

    bool click (juce::Component& c, int count = 1) { return clickAt (KitTest::screenCentreOf (c), count); }

    /** A real click with the X pointer, returning once the clicks have
        arrived. The pointer first leaves for the screen corner, because
        xdotool's synchronous move waits for a motion that never comes when
        the pointer already stands on the target. */
    static bool clickAt (juce::Point<int> screenPoint, int count = 1)
    {
        const int before = KitTest::pressesSeen();
        return KitTest::runXdotool ({ "mousemove", "--sync", "0", "0", "mousemove", "--sync",
                                      juce::String (screenPoint.x), juce::String (screenPoint.y), "click",
                                      "--repeat", juce::String (count), "--delay", "80", "1" })
               && KitTest::waitForClicks (before, count);
    }

    Top& top() { return *editor.top; }
    auto& list() { return *editor.top->presetList_; }
    auto& menu() { return *editor.top->presetMenu_; }
    auto& pages() { return *editor.top->pageSelector_; }
    auto& settings() { return *editor.settings; }

    ScopedProductRoots roots;
    PavloreCorvanthilAudioProcessor processor;
    StandInEditor editor { processor };
};

/** A test with the panels in a window on the desktop; skipped without a
    display. */
class WindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (! KitTest::hasDisplay())
            GTEST_SKIP() << "needs a display";
        window = std::make_unique<PanelWindow>();
    }

    void TearDown() override { window.reset(); }

    std::unique_ptr<PanelWindow> window;
};

/** An AlertWindow that is open, or nullptr. */
inline juce::AlertWindow* openAlert()
{
    for (int i = 0; i < juce::Component::getNumCurrentlyModalComponents(); ++i)
        if (auto* alert = dynamic_cast<juce::AlertWindow*> (juce::Component::getCurrentlyModalComponent (i)))
            return alert;
    return nullptr;
}

inline juce::Button* alertButton (juce::AlertWindow& alert, const juce::String& text)
{
    return dynamic_cast<juce::Button*> (KitTest::findComponent (alert, [&] (juce::Component& c)
    {
        auto* b = dynamic_cast<juce::Button*> (&c);
        return b != nullptr && b->getButtonText() == text;
    }));
}

/** Answers the open question box with a real click on the named button and
    waits until the box's callback has run. The box stops being modal at the
    click, but the framework runs its callback later, from the message loop,
    and deletes the box only after that: so this waits for the box object to
    be gone. Callers then wait for the answer's own effect (a file written);
    an answer whose effect is that nothing happens may be checked at once.

    A click that lands while the window manager still moves the box presses
    nothing and leaves it modal: it is sent again. */
inline ::testing::AssertionResult answerAlert (const juce::String& buttonText)
{
    if (! KitTest::pumpUntil ([] { return openAlert() != nullptr; }))
        return ::testing::AssertionFailure() << "no question box opened";

    juce::Component::SafePointer<juce::AlertWindow> box (openAlert());

    for (int attempt = 0; attempt < 3 && box != nullptr && box->isCurrentlyModal(); ++attempt)
    {
        if (! KitTest::waitUntilOnScreen (*box))
            return ::testing::AssertionFailure() << "the question box never came on screen";

        auto* button = alertButton (*box, buttonText);
        if (button == nullptr)
            return ::testing::AssertionFailure() << "no " << buttonText << " button";

        // The click's result is not checked: a missed one is sent again.
        PanelWindow::clickAt (KitTest::screenCentreOf (*button));
        KitTest::pumpUntil ([&] { return box == nullptr || ! box->isCurrentlyModal(); }, KitTest::eventDeadlineMs / 3);
    }

    if (box != nullptr && box->isCurrentlyModal())
        return ::testing::AssertionFailure() << "three clicks on " << buttonText << " left the box open";

    if (! KitTest::pumpUntil ([&] { return box == nullptr; }))
        return ::testing::AssertionFailure() << "the box was answered but its callback never ran";

    return ::testing::AssertionSuccess();
}

/** Gives the open question box the named button's answer the way a click
    on it does (the box leaves the modal state with that button's result),
    without running the message loop: the box's callback is still queued on
    return. A real click would let the loop run on and deliver it. */
inline ::testing::AssertionResult answerAlertWithoutDelivering (const juce::String& buttonText)
{
    auto* box = openAlert();
    if (box == nullptr)
        return ::testing::AssertionFailure() << "no question box is open";

    auto* button = alertButton (*box, buttonText);
    if (button == nullptr)
        return ::testing::AssertionFailure() << "no " << buttonText << " button";

    box->exitModalState (button->getCommandID());
    return ::testing::AssertionSuccess();
}

/** Puts a "which" first on PATH that finds no zenity and no kdialog, so the
    framework's file chooser falls back to its own browser even on a machine
    that has a native dialog installed. The framework asks once per process,
    so this must be in place before the first chooser opens. */
struct NoNativeFileDialogs
{
    NoNativeFileDialogs()
        : folder (createUniqueTempFolder ("no-native-dialogs")),
          oldPath (juce::SystemStats::getEnvironmentVariable ("PATH", {}))
    {
        auto script = folder.getChildFile ("which");
        script.replaceWithText ("#!/bin/sh\ncase \"$1\" in zenity|kdialog) exit 1;; esac\nexec /usr/bin/which \"$@\"\n",
                                false, false, "\n");
        script.setExecutePermission (true);
        setenv ("PATH", (folder.getFullPathName() + ":" + oldPath).toRawUTF8(), 1);
    }

    ~NoNativeFileDialogs()
    {
        setenv ("PATH", oldPath.toRawUTF8(), 1);
        folder.deleteRecursively();
    }

    const juce::File folder;
    const juce::String oldPath;
};

/** Puts a script named xdg-open first on PATH that appends its arguments to
    a log, so opening folders, files and web pages can be checked without
    starting anything. */
struct RecordingXdgOpen
{
    RecordingXdgOpen()
        : folder (createUniqueTempFolder ("xdg-record")),
          log (folder.getChildFile ("calls.log")),
          oldPath (juce::SystemStats::getEnvironmentVariable ("PATH", {}))
    {
        auto script = folder.getChildFile ("xdg-open");
        script.replaceWithText ("#!/bin/sh\nprintf '%s\\n' \"$*\" >> '" + log.getFullPathName() + "'\n",
                                false, false, "\n");
        script.setExecutePermission (true);
        setenv ("PATH", (folder.getFullPathName() + ":" + oldPath).toRawUTF8(), 1);
    }

    ~RecordingXdgOpen()
    {
        setenv ("PATH", oldPath.toRawUTF8(), 1);
        folder.deleteRecursively();
    }

    /** Waits for the first recorded call; empty when none arrives. */
    juce::String waitForCall()
    {
        KitTest::pumpUntil ([this] { return log.loadFileAsString().isNotEmpty(); });
        return log.loadFileAsString().trim();
    }

    juce::String calls() const { return log.loadFileAsString().trim(); }

    const juce::File folder, log;
    const juce::String oldPath;
};
} // namespace PanelTest
