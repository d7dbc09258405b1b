// The windows the product opens on its own keep the size and place it gave
// them when the window manager reports something else back after they are
// on screen, as a slow one does with an early step's size; what the user
// does to a window stays.

#include "editor/panels/AboutBox.h"
#include "ui/PanelTestSupport.h"
#include "ui/XServerControl.h"
#include "ui_kit/LookAndFeel.h"
#include "ui_kit/MessageBoxes.h"
#include "ui_kit/WindowPlacementKeeper.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

namespace KitTest::XServer
{
bool operator== (Geometry a, juce::Rectangle<int> b)
{
    return a.x == b.getX() && a.y == b.getY() && a.width == b.getWidth() && a.height == b.getHeight();
}

std::ostream& operator<< (std::ostream& out, Geometry g)
{
    return out << g.x << " " << g.y << " " << g.width << " " << g.height;
}
} // namespace KitTest::XServer

using namespace PanelTest;
namespace XServer = KitTest::XServer;

namespace
{
// The About box was seen at this size in the screen's corner, its content
// 126 x 126 instead of 650 x 495.
constexpr XServer::Geometry earlyReport { 1, 1, 126, 126 };

/** Waits without running the message loop, so the window's owner cannot
    answer anything meanwhile. */
bool waitWithoutPumping (const std::function<bool()>& done, int deadlineMs)
{
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) deadlineMs;
    while (! done())
    {
        if (juce::Time::getMillisecondCounter() > deadline)
            return false;
        std::this_thread::sleep_for (std::chrono::milliseconds (2));
    }
    return true;
}

/** A window with the framework's own frame, as the Standalone's. */
struct FramedWindow : juce::DocumentWindow
{
    FramedWindow() : juce::DocumentWindow ("framed", juce::Colours::darkgrey, juce::DocumentWindow::closeButton)
    {
        setUsingNativeTitleBar (false);
        setResizable (true, false);
        setBounds (300, 200, 500, 400);
    }

    void closeButtonPressed() override {}
};

class WindowPlacement : public WindowTest
{
protected:
    // The editor makes the product's look the default, so the boxes and
    // dialogs the panels open are made by it.
    void SetUp() override
    {
        juce::LookAndFeel::setDefaultLookAndFeel (&look);
        WindowTest::SetUp();
    }

    void TearDown() override
    {
        framed.reset();
        WindowTest::TearDown();
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    }

    juce::Component* showFramed (bool kept)
    {
        if (kept)
            framed = std::make_unique<Zorvan::KeepsWindowPlacement<FramedWindow>>();
        else
            framed = std::make_unique<FramedWindow>();
        framed->setVisible (true);
        return framed.get();
    }

    /** Has the window manager place the window at the early report and
        waits until the server has it there. The window's owner learns of it
        only from the next turn of its message loop.

        A loaded window manager may still hold requests of the owner's own
        (the steps of a resize), which would undo the report once carried
        out. It carries requests out in order, so a first request of a size
        of the test's, once on screen, shows that those are done; the early
        report follows it. A request dropped while the window manager is
        still putting the window on screen is sent again. */
    static ::testing::AssertionResult reportEarlyBounds (juce::Component& window)
    {
        const auto native = KitTest::nativeWindowOf (window);
        if (! KitTest::pumpUntil ([&] { return XServer::geometryOf (native) == window.getBounds(); }))
            return ::testing::AssertionFailure() << "the window never settled on screen";

        const auto carriedOut = [native] (XServer::Geometry wanted)
        {
            for (int attempt = 0; attempt < 3; ++attempt)
            {
                XServer::moveResize (native, wanted);
                if (waitWithoutPumping ([&]
                    {
                        const auto now = XServer::geometryOf (native);
                        return now.width == wanted.width && now.height == wanted.height;
                    }, KitTest::eventDeadlineMs / 3))
                    return true;
            }
            return false;
        };
        const XServer::Geometry marker { earlyReport.x + 1, earlyReport.y + 1, earlyReport.width + 1, earlyReport.height + 1 };
        if (! carriedOut (marker) || ! carriedOut (earlyReport))
            return ::testing::AssertionFailure() << "the window manager never carried out the early report";
        return ::testing::AssertionSuccess();
    }

    static bool cameBackTo (juce::Component& window, juce::Rectangle<int> wanted)
    {
        return KitTest::pumpUntil ([&]
        {
            return window.getBounds() == wanted && XServer::geometryOf (KitTest::nativeWindowOf (window)) == wanted;
        });
    }

    Zorvan::LookAndFeel look;
    NoNativeFileDialogs fallbackBrowserOnly;
    std::unique_ptr<FramedWindow> framed;
};

juce::Component* frontModal()
{
    return juce::Component::getCurrentlyModalComponent();
}

TEST_F (WindowPlacement, EachWindowComesBackFromAnEarlyReportOfTheWindowManager)
{
    struct Case
    {
        const char* window;
        std::function<juce::Component*()> open;
    };
    const Case cases[] {
        { "About box", [this]
          {
              Zorvan::Pavlore::About::showAboutBox (&window->editor, false);
              return frontModal();
          } },
        { "question box", [this] { return Zorvan::askYesNo ("Overwrite?", "It exists.", &window->editor, {}); } },
        { "notice", [this] { return Zorvan::showOkNotice ("Notice", "Done.", &window->editor, {}, 1); } },
        { "question box of another look", [this]
          {
              // Before an editor has made the product's look the default.
              juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
              auto* box = Zorvan::askYesNo ("Overwrite?", "It exists.", &window->editor, {});
              juce::LookAndFeel::setDefaultLookAndFeel (&look);
              return box;
          } },
        { "preset browser", [this]
          {
              window->menu().handleTopMenuResult (2);
              return dynamic_cast<juce::FileChooserDialogBox*> (frontModal());
          } },
        { "framed window kept as the Standalone's", [this] { return showFramed (true); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.window);
        juce::Component::SafePointer<juce::Component> opened (c.open());
        ASSERT_NE (opened, nullptr);
        ASSERT_TRUE (KitTest::waitUntilOnScreen (*opened));
        const auto wanted = opened->getBounds();

        ASSERT_TRUE (reportEarlyBounds (*opened));
        EXPECT_TRUE (cameBackTo (*opened, wanted))
            << "at " << opened->getBounds().toString() << ", on screen "
            << XServer::geometryOf (KitTest::nativeWindowOf (*opened)) << ", laid out at " << wanted.toString();

        PanelWindow::closeModals();
        framed.reset();
        ASSERT_TRUE (KitTest::pumpUntil ([&] { return opened == nullptr || ! opened->isShowing(); }));
    }
}

TEST_F (WindowPlacement, AWindowNobodyKeepsTakesTheEarlyReport)
{
    // The framework on its own, given a report: what the keeper is for. The
    // report is handed to the window's peer directly, as the framework does
    // with the window manager's, so the outcome does not wait on a loaded
    // window manager.
    auto* plain = showFramed (false);
    ASSERT_TRUE (KitTest::waitUntilOnScreen (*plain));
    const juce::Rectangle<int> early (earlyReport.x, earlyReport.y, earlyReport.width, earlyReport.height);
    plain->getPeer()->setBounds (early, false);
    EXPECT_EQ (plain->getBounds(), early);
}

TEST_F (WindowPlacement, WhatTheProgramOrTheUserDoesToAWindowStays)
{
    // Resized by the program once on screen, as the Standalone's window
    // follows the editor's size: the new size is the one kept from then on.
    auto* kept = showFramed (true);
    ASSERT_TRUE (KitTest::waitUntilOnScreen (*kept));
    kept->setSize (620, 490);
    const auto resized = kept->getBounds();
    ASSERT_TRUE (cameBackTo (*kept, resized));
    ASSERT_TRUE (reportEarlyBounds (*kept));
    EXPECT_TRUE (cameBackTo (*kept, resized));

    // Resized by the user through its frame: from the user's first press on
    // it, a change from the window manager may be the user's own too (a
    // shortcut or a drag of the window manager's), and stays.
    const auto corner = kept->getScreenBounds().getBottomRight() - juce::Point<int> (2, 2);
    ASSERT_TRUE (KitTest::runXdotool ({ "mousemove", "--sync", juce::String (corner.x), juce::String (corner.y),
                                        "mousedown", "1", "mousemove", "--sync", juce::String (corner.x + 60),
                                        juce::String (corner.y + 40), "mouseup", "1" }));
    EXPECT_TRUE (KitTest::pumpUntil ([&] { return kept->getWidth() == 680 && kept->getHeight() == 530; }))
        << kept->getBounds().toString();
    const juce::Rectangle<int> early (earlyReport.x, earlyReport.y, earlyReport.width, earlyReport.height);
    kept->getPeer()->setBounds (early, false);
    EXPECT_EQ (kept->getBounds(), early);
}
} // namespace
