// The preset list of a real editor window, driven with real clicks: its
// arrows follow every road that changes the shown preset, and its dropdown
// goes with the editor's resize and close.

#include <gtest/gtest.h>

#include "editor/PavloreCorvanthilAudioProcessorEditor.h"
#include "plugin/ScopedProductRoots.h"
#include "ui/EditorTestSupport.h"
#include "ui/PanelTestSupport.h"

namespace
{
using Editor = PavloreCorvanthilAudioProcessorEditor;
using PanelTest::Access;

// Events that come from the X server or the editor's timer arrive late on a
// loaded machine; every wait returns as soon as its condition holds.
constexpr int eventDeadlineMs = 30000;

bool waitFor (const std::function<bool()>& condition) { return KitTest::pumpUntil (condition, eventDeadlineMs); }

class EditorPresetWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (! KitTest::hasDisplay())
            GTEST_SKIP() << "needs a display";
    }

    void TearDown() override
    {
        closeEditor (editor, processor);
        EditorTestSupport::closeAllModals();
    }

    /** Opens an editor of this processor as a front-most window. */
    static std::unique_ptr<Editor> openEditor (PavloreCorvanthilAudioProcessor& p, juce::Point<int> at)
    {
        auto e = std::make_unique<Editor> (p);
        e->setTopLeftPosition (at);
        EXPECT_TRUE (EditorTestSupport::showInForeground (*e));
        return e;
    }

    /** Deletes an editor the way a host wrapper does. */
    static void closeEditor (std::unique_ptr<Editor>& e, PavloreCorvanthilAudioProcessor& p)
    {
        if (e != nullptr)
        {
            p.editorBeingDeleted (e.get());
            e.reset();
            EditorTestSupport::pumpMessages();
        }
    }

    auto& list() { return *editor->topPanel_->presetList_; }
    juce::Button& previous() { return *list().navButtons_[0]; }
    juce::Button& next() { return *list().navButtons_[1]; }
    juce::String shownName() { return list().comboBox_->getText(); }

    static bool click (juce::Component& c) { return PanelTest::PanelWindow::clickAt (KitTest::screenCentreOf (c)); }

    /** Five presets p1 to p5 in the user preset folder, in list order. */
    static juce::StringArray writeFivePresets (PavloreCorvanthilAudioProcessor& p)
    {
        juce::StringArray paths;
        for (int i = 1; i <= 5; ++i)
            paths.add (PanelTest::writePreset (p, PanelTest::presetFolder().getChildFile ("p" + juce::String (i) + ".pcxq"))
                           .getFullPathName());
        return paths;
    }

    /** Waits until the list shows this preset with these arrows. */
    ::testing::AssertionResult showsWithArrows (const juce::String& name, bool previousEnabled, bool nextEnabled)
    {
        const bool arrived = waitFor ([&]
        {
            return shownName() == name && previous().isEnabled() == previousEnabled && next().isEnabled() == nextEnabled;
        });
        if (arrived)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "shows \"" << shownName() << "\", previous "
                                             << (previous().isEnabled() ? "on" : "off") << ", next "
                                             << (next().isEnabled() ? "on" : "off") << "; wanted \"" << name << "\", "
                                             << (previousEnabled ? "on" : "off") << ", " << (nextEnabled ? "on" : "off");
    }

    /** The list's own dropdown window, when it is open. */
    juce::Component* openDropdown()
    {
        auto* menu = EditorTestSupport::findOpenMenu();
        return menu != nullptr && list().comboBox_->isOwnPopupWindow (*menu) ? menu : nullptr;
    }

    ScopedProductRoots roots;
    PavloreCorvanthilAudioProcessor processor;
    std::unique_ptr<Editor> editor;
};

TEST_F (EditorPresetWindowTest, ArrowsFollowPageSwitchProgramChangeAndStateRestore)
{
    const auto paths = writeFivePresets (processor);

    // Program 0: page A on the fourth preset, page B on the second. Program
    // 1: page A on the second. The state to restore is taken on program 1.
    processor.programs[0].presetPath[0] = paths[3];
    processor.programs[0].presetPath[1] = paths[1];
    processor.programs[1].presetPath[0] = paths[1];
    processor.setCurrentProgram (1);
    juce::MemoryBlock stateOnTheSecondPreset;
    processor.getStateInformation (stateOnTheSecondPreset);
    processor.setCurrentProgram (0);

    editor = openEditor (processor, { 50, 50 });
    ASSERT_TRUE (showsWithArrows ("p4", true, true));

    // The last preset on page A.
    ASSERT_TRUE (click (next()));
    ASSERT_TRUE (showsWithArrows ("p5", true, false));
    EXPECT_EQ (Access::activePresetPath (processor), paths[4]);

    // Page B holds the second of five: both ways are open again.
    ASSERT_TRUE (click (*editor->topPanel_->pageSelector_->pageButtons_[1]));
    EXPECT_TRUE (showsWithArrows ("p2", true, true)) << "after switching to page B";

    // Back on page A the last preset closes "next" again.
    ASSERT_TRUE (click (*editor->topPanel_->pageSelector_->pageButtons_[0]));
    EXPECT_TRUE (showsWithArrows ("p5", true, false)) << "after switching back to page A";

    // The host selects program 1, whose page A holds the second preset.
    processor.setCurrentProgram (1);
    EXPECT_TRUE (showsWithArrows ("p2", true, true)) << "after a program change from the host";

    // The host selects program 0 again: its page A is on the last preset.
    processor.setCurrentProgram (0);
    EXPECT_TRUE (showsWithArrows ("p5", true, false)) << "after a second program change";

    // The host restores the state that was saved on program 1.
    processor.setStateInformation (stateOnTheSecondPreset.getData(), (int) stateOnTheSecondPreset.getSize());
    EXPECT_TRUE (showsWithArrows ("p2", true, true)) << "after a state restore";

    // And "next" really steps from there.
    ASSERT_TRUE (click (next()));
    EXPECT_TRUE (showsWithArrows ("p3", true, true));
    EXPECT_EQ (Access::activePresetPath (processor), paths[2]);
}

TEST_F (EditorPresetWindowTest, ResizeAndCloseDismissThePresetDropdown)
{
    writeFivePresets (processor);
    editor = openEditor (processor, { 50, 50 });
    auto& combo = *list().comboBox_;

    ASSERT_TRUE (click (combo));
    ASSERT_TRUE (waitFor ([&] { return openDropdown() != nullptr && openDropdown()->isShowing(); })) << "the list opens";
    const auto selectedBefore = combo.getSelectedId();

    editor->setSize (750, 919);
    EXPECT_TRUE (waitFor ([&] { return EditorTestSupport::findOpenMenu() == nullptr && ! combo.isPopupActive(); }))
        << "the list sized for the old window goes";
    EXPECT_EQ (combo.getSelectedId(), selectedBefore) << "dismissed, not chosen from";

    // It opens again at the new size, and closing the editor takes it along.
    ASSERT_TRUE (click (combo));
    ASSERT_TRUE (waitFor ([&] { return openDropdown() != nullptr && openDropdown()->isShowing(); })) << "the list opens again";

    closeEditor (editor, processor);
    EXPECT_TRUE (waitFor ([] { return EditorTestSupport::findOpenMenu() == nullptr; }))
        << "the list must not outlive the editor whose look it draws with";
    EXPECT_EQ (juce::Component::getNumCurrentlyModalComponents(), 0);
}

TEST_F (EditorPresetWindowTest, AnotherEditorsDropdownStaysOpenWhenThisOneResizesOrCloses)
{
    writeFivePresets (processor);
    editor = openEditor (processor, { 20, 20 });

    PavloreCorvanthilAudioProcessor otherProcessor;
    auto other = openEditor (otherProcessor, { 600, 20 });
    auto& otherCombo = *other->topPanel_->presetList_->comboBox_;

    const auto otherDropdownOpen = [&]
    {
        auto* menu = EditorTestSupport::findOpenMenu();
        return menu != nullptr && otherCombo.isOwnPopupWindow (*menu);
    };

    ASSERT_TRUE (click (otherCombo));
    ASSERT_TRUE (waitFor (otherDropdownOpen)) << "the other editor's list opens";

    editor->setSize (375, 460);
    KitTest::pumpFor (300);
    EXPECT_TRUE (otherDropdownOpen()) << "a resize of this editor leaves it open";

    closeEditor (editor, processor);
    KitTest::pumpFor (300);
    EXPECT_TRUE (otherDropdownOpen()) << "closing this editor leaves it open";

    EditorTestSupport::closeAllModals();
    closeEditor (other, otherProcessor);
}

// "Save Preset" asks before it overwrites; the answer reaches the editor from
// the message loop, after the box has closed, and a host may close the editor
// (or delete the whole plug-in) in between, or while the box is still open.
// Whatever is left of the box then would be deleted only by the framework's
// shutdown, which crashes on it: the editor takes it down itself.
TEST_F (EditorPresetWindowTest, AnOverwriteAnsweredAsTheEditorClosesIsSavedWhileTheProcessorLives)
{
    struct Case
    {
        const char* what;
        bool answerYes;        // before the editor closes; otherwise the box is still open then
        bool processorGoesToo; // deleted with the editor, before the answer arrives
        bool saved;
    };
    const Case cases[] {
        { "editor closed right after YES", true, false, true },
        { "editor and processor deleted right after YES", true, true, false },
        { "editor closed with the question open", false, false, false },
    };

    for (const auto& c : cases)
    {
        auto p = std::make_unique<PavloreCorvanthilAudioProcessor>();
        const auto file = PanelTest::writePreset (*p, PanelTest::presetFolder().getChildFile ("Mine.pcxq"));
        juce::MemoryBlock before;
        ASSERT_TRUE (file.loadFileAsData (before)) << c.what;
        Access::setActivePresetPath (*p, file.getFullPathName());
        p->setParameterValue (3, p->getParameterObject (3)->getValue() < 0.5f ? 0.75f : 0.25f);

        auto e = openEditor (*p, { 50, 50 });
        e->topPanel_->presetMenu_->handleTopMenuResult (Zorvan::Pavlore::Menu::Preset<PavloreCorvanthilAudioProcessor, Editor>::savePresetId);
        ASSERT_TRUE (waitFor ([] { return PanelTest::openAlert() != nullptr; })) << c.what << ": the question is asked";
        juce::Component::SafePointer<juce::Component> box (PanelTest::openAlert());

        if (c.answerYes)
        {
            ASSERT_TRUE (PanelTest::answerAlertWithoutDelivering ("YES")) << c.what;
        }

        // At once, with no message handled in between: an answer given
        // still waits in the queue.
        p->editorBeingDeleted (e.get());
        e.reset();
        EXPECT_EQ (box, nullptr) << c.what << ": the box went with the editor";
        if (c.processorGoesToo)
            p.reset();

        KitTest::pumpFor (200);

        if (c.saved)
        {
            // The user confirmed it: the file holds the live values.
            ASSERT_TRUE (waitFor ([&]
            {
                const auto written = BoundedXmlParser::parse (file);
                return written != nullptr && ! p->isPresetModified (written.get());
            })) << c.what;
            EXPECT_EQ (Access::activePresetPath (*p), file.getFullPathName()) << c.what;
        }
        else
        {
            juce::MemoryBlock after;
            file.loadFileAsData (after);
            EXPECT_EQ (after, before) << c.what;
        }

        EXPECT_EQ (PanelTest::openAlert(), nullptr) << c.what;
        file.deleteFile();
    }
}

// When that late write fails there is no window left to own a notice, and a
// box of nobody's could still be up when the host unloads the plug-in. The
// failure goes to the log and waits in the processor; the next editor shows it
// once, in a box that goes with that editor.
TEST_F (EditorPresetWindowTest, ASaveThatFailsAfterTheEditorClosedIsShownByTheNextEditorOnly)
{
    const auto file = PanelTest::writePreset (processor, PanelTest::presetFolder().getChildFile ("Mine.pcxq"));
    Access::setActivePresetPath (processor, file.getFullPathName());

    editor = openEditor (processor, { 50, 50 });
    editor->topPanel_->presetMenu_->handleTopMenuResult (Zorvan::Pavlore::Menu::Preset<PavloreCorvanthilAudioProcessor, Editor>::savePresetId);
    ASSERT_TRUE (waitFor ([] { return PanelTest::openAlert() != nullptr; })) << "the question is asked";

    // Meanwhile a folder with a file in it takes the preset's place: no write
    // can replace it.
    ASSERT_TRUE (file.deleteFile());
    ASSERT_TRUE (file.getChildFile ("in the way").create());

    ASSERT_TRUE (PanelTest::answerAlertWithoutDelivering ("YES"));
    testing::internal::CaptureStderr();
    closeEditor (editor, processor);
    KitTest::pumpFor (200);
    const auto log = testing::internal::GetCapturedStderr();

    EXPECT_EQ (juce::Component::getNumCurrentlyModalComponents(), 0) << "no box without its window";
    EXPECT_NE (log.find ("could not be saved to " + file.getFullPathName().toStdString()), std::string::npos) << log;

    editor = openEditor (processor, { 50, 50 });
    ASSERT_TRUE (waitFor ([] { return PanelTest::openAlert() != nullptr; })) << "the next editor tells the user";
    juce::Component::SafePointer<juce::Component> notice (PanelTest::openAlert());
    EXPECT_TRUE (PanelTest::openAlert()->getDescription().contains (file.getFullPathName()))
        << PanelTest::openAlert()->getDescription();

    closeEditor (editor, processor);
    EXPECT_EQ (notice, nullptr) << "the notice goes with the editor that showed it";

    editor = openEditor (processor, { 50, 50 });
    KitTest::pumpFor (300);
    EXPECT_EQ (PanelTest::openAlert(), nullptr) << "shown once";
}

TEST_F (EditorPresetWindowTest, ClosingTheEditorTakesItsNoticesAlong)
{
    // A preset from a newer version loads with a warning.
    auto document = processor.createStateXml (true);
    document->getChildByName ("Properties")->setAttribute ("presetVersion", "2.0");
    PanelTest::presetFolder().createDirectory();
    document->writeTo (PanelTest::presetFolder().getChildFile ("Future.pcxq"));

    editor = openEditor (processor, { 50, 50 });
    list().refreshPresetList();
    const auto index = list().presetFiles_.indexOf (PanelTest::presetFolder().getChildFile ("Future.pcxq"));
    ASSERT_GE (index, 0);
    list().comboBox_->setSelectedItemIndex (index, juce::sendNotificationSync);
    ASSERT_TRUE (waitFor ([] { return PanelTest::openAlert() != nullptr; })) << "the warning shows";
    juce::Component::SafePointer<juce::Component> warning (PanelTest::openAlert());

    closeEditor (editor, processor);
    EXPECT_EQ (warning, nullptr);
}
} // namespace
