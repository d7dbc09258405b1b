// The kit's message boxes: their fixed texts, and in a real window which
// answer each button gives.

#include "KitTestSupport.h"

#include "ui_kit/MessageBoxes.h"

#include <gtest/gtest.h>

#include <optional>

namespace
{
// Returns the first showing AlertWindow on the desktop, or null when none is open.
juce::AlertWindow* openAlert()
{
    return dynamic_cast<juce::AlertWindow*> (KitTest::findOnDesktop ([] (juce::Component& c)
    {
        return dynamic_cast<juce::AlertWindow*> (&c) != nullptr && c.isShowing();
    }));
}

// Finds a TextButton inside the alert whose text matches exactly; null when there is none.
juce::TextButton* buttonOf (juce::AlertWindow& alert, const juce::String& text)
{
    return dynamic_cast<juce::TextButton*> (KitTest::findComponent (alert, [&text] (juce::Component& c)
    {
        auto* button = dynamic_cast<juce::TextButton*> (&c);
        return button != nullptr && button->getButtonText() == text;
    }));
}

juce::StringArray buttonTextsOf (juce::AlertWindow& alert)
{
    juce::StringArray texts;
    // The predicate always answers false so the search visits every component, collecting button
    // texts in the order they are visited.
    KitTest::findComponent (alert, [&texts] (juce::Component& c)
    {
        if (auto* button = dynamic_cast<juce::TextButton*> (&c))
            texts.add (button->getButtonText());
        return false;
    });
    return texts;
}

class KitMessageBoxWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (! KitTest::hasDisplay())
            GTEST_SKIP() << "needs a display (run under scripts/with-display.sh)";
    }

    // Each pass asks the box it finds to leave modal state with result 0, then pumps messages
    // until that box is no longer the one found.
    void TearDown() override
    {
        // Never leave a box behind for the next test.
        while (auto* alert = openAlert())
        {
            alert->exitModalState (0);
            KitTest::pumpUntil ([alert] { return openAlert() != alert; });
        }
    }

    /** Waits for the box, checks its buttons and clicks the one named. */
    void clickButton (const juce::String& text, const juce::StringArray& expectedButtons)
    {
        // Waits for a box to appear, then checks its button texts in order before clicking.
        ASSERT_TRUE (KitTest::pumpUntil ([] { return openAlert() != nullptr; }));
        auto* alert = openAlert();
        EXPECT_EQ (buttonTextsOf (*alert), expectedButtons);
        // The window manager puts the box on screen; a click before that
        // lands on the desktop behind it.
        ASSERT_TRUE (KitTest::waitUntilOnScreen (*alert));

        auto* button = buttonOf (*alert, text);
        ASSERT_NE (button, nullptr) << text;
        // Waits until the button is showing and laid out with a non-zero width, so its centre is a
        // real point on screen.
        ASSERT_TRUE (KitTest::pumpUntil ([button] { return button->isShowing() && button->getScreenBounds().getWidth() > 0; }));
        ASSERT_TRUE (KitTest::clickOnScreen (KitTest::screenCentreOf (*button)));
    }
};
} // namespace

TEST_F (KitMessageBoxWindow, AskYesNoAnswersZeroForYesAndOneForNo)
{
    struct Case { const char* press; int answer; };
    const Case cases[] = { { "YES", 0 }, { "NO", 1 } };

    for (const auto& c : cases)
    {
        std::optional<int> answer;
        int calls = 0;
        // The callback records the answer and counts calls, so a second delivery would be noticed.
        Zorvan::askYesNo ("Question", "Overwrite?", nullptr, [&] (int result) { answer = result; ++calls; });

        clickButton (c.press, { "YES", "NO" });
        ASSERT_TRUE (KitTest::pumpUntil ([&] { return answer.has_value(); })) << c.press;
        EXPECT_EQ (*answer, c.answer) << c.press;
        // Pumps a further 50 ms after the answer so any extra callback would arrive before calls
        // is checked.
        KitTest::pumpFor (50);
        EXPECT_EQ (calls, 1) << c.press;
        EXPECT_EQ (openAlert(), nullptr);
    }
}

TEST_F (KitMessageBoxWindow, OverwriteQuestionSavesOnlyOnYes)
{
    struct Case { const char* press; bool saved; };
    const Case cases[] = { { "YES", true }, { "NO", false } };

    for (const auto& c : cases)
    {
        bool answered = false;
        bool saved = false;
        // Saving is modelled as a result of 0, the YES answer.
        Zorvan::askOverwritePreset ("Lead", nullptr, [&] (int result) { answered = true; saved = (result == 0); });

        ASSERT_TRUE (KitTest::pumpUntil ([] { return openAlert() != nullptr; }));
        EXPECT_EQ (openAlert()->getName(), "Lead is already exist.");
        clickButton (c.press, { "YES", "NO" });
        ASSERT_TRUE (KitTest::pumpUntil ([&] { return answered; }));
        EXPECT_EQ (saved, c.saved) << c.press;
    }
}

TEST_F (KitMessageBoxWindow, ClosingTheQuestionWithEscapeNeverMeansYes)
{
    std::optional<int> answer;
    Zorvan::askYesNo ("Question", "Overwrite?", nullptr, [&] (int result) { answer = result; });

    ASSERT_TRUE (KitTest::pumpUntil ([] { return openAlert() != nullptr; }));
    // The key is handed straight to the alert's keyPressed rather than sent through the window
    // system.
    static_cast<juce::Component*> (openAlert())->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    ASSERT_TRUE (KitTest::pumpUntil ([&] { return answer.has_value(); }));
    // Escape gives 1, the same answer as NO.
    EXPECT_EQ (*answer, 1);
}

TEST_F (KitMessageBoxWindow, OkNoticeAnswersZeroAndNoticesWithoutCallbackCloseQuietly)
{
    std::optional<int> answer;
    Zorvan::showNewerVersionWarning ("Lead.pcxq", nullptr, [&] (int result) { answer = result; });
    ASSERT_TRUE (KitTest::pumpUntil ([] { return openAlert() != nullptr; }));
    EXPECT_EQ (openAlert()->getName(), "Lead.pcxq");
    clickButton ("OK", { "OK" });
    ASSERT_TRUE (KitTest::pumpUntil ([&] { return answer.has_value(); }));
    EXPECT_EQ (*answer, 0);

    struct Case { std::function<void()> show; const char* title; };
    // Notices opened without a callback; each must show its title and close on its single OK
    // button.
    const Case cases[] = {
        { [] { Zorvan::showUserManualNotFound (nullptr); }, "Pavlore Corvanthil" },
        { [] { Zorvan::showImpulseResponsePathTooLong (nullptr); }, "Impulse Response file name or location is too long" },
        { [] { Zorvan::showImpulseResponseFormatNotRecognised (nullptr); }, "Impulse Response file format not recognised" },
        { [] { Zorvan::showOkNotice ("Plain", "Body", nullptr, {}, 3); }, "Plain" },
    };

    for (const auto& c : cases)
    {
        c.show();
        ASSERT_TRUE (KitTest::pumpUntil ([] { return openAlert() != nullptr; })) << c.title;
        EXPECT_EQ (openAlert()->getName(), c.title);
        clickButton ("OK", { "OK" });
        ASSERT_TRUE (KitTest::pumpUntil ([] { return openAlert() == nullptr; })) << c.title;
    }
}

// A window takes the boxes it opened down with it, so none is left for the
// framework's shutdown (which crashes deleting one). The callback still comes:
// with the answer given before, or "NO" for a box never answered.
TEST_F (KitMessageBoxWindow, OwnedBoxesDeleteTheirBoxesAndTheAnswerStillArrives)
{
    struct Case { const char* what; const char* pressedBefore; int answer; };
    const Case cases[] = { { "answered YES", "YES", 0 }, { "never answered", nullptr, 1 } };

    for (const auto& c : cases)
    {
        std::optional<int> answer;
        // SafePointer turns null when the component it points to is deleted, which shows whether
        // the box went away with its owner.
        juce::Component::SafePointer<juce::Component> box;
        {
            Zorvan::OwnedBoxes boxes;
            box = Zorvan::askYesNo ("Question", "Overwrite?", nullptr, [&] (int result) { answer = result; });
            ASSERT_NE (box, nullptr) << c.what << ": the framework's own box is a component";
            EXPECT_EQ (box, openAlert()) << c.what;
            boxes.add (box);

            if (c.pressedBefore != nullptr)
            {
                // What a click on the button does, without the message loop
                // running on to deliver it.
                auto* button = buttonOf (*openAlert(), c.pressedBefore);
                ASSERT_NE (button, nullptr) << c.what;
                // Leaving modal state with the button's command ID is what the button's click
                // does.
                openAlert()->exitModalState (button->getCommandID());
            }
        }

        EXPECT_EQ (box, nullptr) << c.what << ": gone with its owner";
        // The callback has not run yet even though the box is deleted; it comes only once messages
        // are pumped.
        EXPECT_FALSE (answer.has_value()) << c.what << ": delivered later, from the message loop";
        ASSERT_TRUE (KitTest::pumpUntil ([&] { return answer.has_value(); })) << c.what;
        EXPECT_EQ (*answer, c.answer) << c.what;
    }
}

TEST (KitMessageBoxText, NoticesCarryTheirExactTexts)
{
    using namespace Zorvan::NoticeText;
    EXPECT_EQ (newerVersionMessage(),
               "was made using a newer version of Pavlore Corvanthil\n"
               "To use this preset correctly, please install the newest version from: \n"
               "https://www.zorvan.example/downloads");
    EXPECT_EQ (overwritePresetTitle ("Lead"), "Lead is already exist.");
    // An empty preset name leaves the title starting with a space.
    EXPECT_EQ (overwritePresetTitle (""), " is already exist.");
    EXPECT_STREQ (overwritePresetMessage, "Are you sure you want to overwrite this preset?");
    EXPECT_STREQ (userManualNotFound, "User Manual not found");
    EXPECT_STREQ (pathTooLongMessage, "Please choose another location with shorter name or location.");
    EXPECT_STREQ (formatNotRecognisedMessage, "Please choose another file.");
}

// Only on Linux and BSD: platform answer 1 maps to the first button and 0, −1 and 2 all map to the
// second; elsewhere the body is empty.
TEST (KitMessageBoxText, PlatformAnswersMapToTheListedButtonOrder)
{
   #if JUCE_LINUX || JUCE_BSD
    struct Case { int platformAnswer; int buttonIndex; };
    const Case cases[] = { { 1, 0 }, { 0, 1 }, { -1, 1 }, { 2, 1 } };

    for (const auto& c : cases)
        EXPECT_EQ (Zorvan::buttonIndexFromPlatformAnswer (c.platformAnswer), c.buttonIndex) << c.platformAnswer;
   #endif
}
