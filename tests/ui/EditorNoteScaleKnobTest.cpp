/*
 * Tests the knobs that show a pitch interval or a scale name and open a menu of names: the menu
 * each builds, what a menu result does to the knob, how a press and release open the menu, and
 * what happens when the knob goes away. The plain tests call buildNameMenu and handleMenuResult
 * directly; the window fixtures put a knob or the whole editor on screen so a menu can really
 * open, and the editor fixture drives real pointer clicks and keys through xdotool. Menu item ids
 * are the position index plus one, and 0 means the menu was dismissed.
 */
#include <gtest/gtest.h>

#include "editor/PavloreCorvanthilAudioProcessorEditor.h"
#include "editor/ZorvanPitchNoteKnob.h"
#include "editor/ZorvanScaleKnob.h"
#include "plugin/ScopedProductRoots.h"
#include "EditorTestSupport.h"


namespace
{
using EditorTestSupport::findOpenMenu;
using EditorTestSupport::pumpMessages;

struct MenuLine
{
    int id;
    juce::String text;
    bool ticked;
};

// Flattens a popup menu into id, text and tick for each item, in menu order.
std::vector<MenuLine> linesOf (const juce::PopupMenu& menu)
{
    std::vector<MenuLine> lines;

    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        lines.push_back ({ it.getItem().itemID, it.getItem().text, it.getItem().isTicked });

    return lines;
}

// The dragged flag marks a release that follows movement, which is what keeps the menu shut.
juce::MouseEvent mouseAt (juce::Component& target, juce::Point<float> position, bool dragged = false)
{
    return { juce::Desktop::getInstance().getMainMouseSource(), position, juce::ModifierKeys::leftButtonModifier,
             juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &target, &target,
             juce::Time::getCurrentTime(), position, juce::Time::getCurrentTime(), 1, dragged };
}

TEST (EditorNoteScaleKnobTest, DisplaysKeepNoComponentName)
{
    // The string passed in is not kept as the component name.
    ZorvanPitchNoteKnob note ("harmony1NoteKnob_");
    ZorvanScaleKnob scale ("scaleKnob_");
    EXPECT_TRUE (note.getName().isEmpty());
    EXPECT_TRUE (scale.getName().isEmpty());
}

TEST (EditorNoteScaleKnobTest, IntervalMenuRunsFromOctaveUpToOctaveDownTickedAtCurrent)
{
    ZorvanPitchNoteKnob knob ("n");
    // 0.5 is the middle of the 17 interval positions, index 8, which is "Unison".
    knob.setValue (0.5, juce::dontSendNotification);

    const auto lines = linesOf (knob.buildNameMenu());
    const char* expected[] = { "+1Oct", "+8th", "+7th", "+6th", "+5th", "+4th", "+3rd", "+2nd", "Unison",
                               "-2nd", "-3rd", "-4th", "-5th", "-6th", "-7th", "-8th", "-1Oct" };

    ASSERT_EQ (lines.size(), 17u);
    for (size_t row = 0; row < lines.size(); ++row)
    {
        EXPECT_EQ (lines[row].text, expected[row]);
        // The top line, "+1Oct", has id 17, index 16; the ids fall by one down to "-1Oct" with id
        // 1.
        EXPECT_EQ (lines[row].id, 17 - (int) row) << "item id is the interval index + 1";
        EXPECT_EQ (lines[row].ticked, lines[row].text == "Unison");
    }
}

TEST (EditorNoteScaleKnobTest, ScaleMenuRunsFromScaleZeroTickedAtCurrent)
{
    ZorvanScaleKnob knob ("s");
    knob.setValue (17.0f / 17.0f, juce::dontSendNotification);

    const auto lines = linesOf (knob.buildNameMenu());

    ASSERT_EQ (lines.size(), 18u);
    EXPECT_EQ (lines.front().text, "Ionian (Major)");
    EXPECT_EQ (lines[5].text, "Aeolian (Minor)");
    EXPECT_EQ (lines[14].text, "Ascending Melodic Minor");
    EXPECT_EQ (lines.back().text, "Dim Halftone");

    for (size_t row = 0; row < lines.size(); ++row)
    {
        EXPECT_EQ (lines[row].id, (int) row + 1);
        EXPECT_EQ (lines[row].ticked, row == 17) << "the top of the range snaps just below 1 and still reads as scale 17";
    }
}

TEST (EditorNoteScaleKnobTest, MenuChoicesSetTheMatchingPositionAndNotifyOnce)
{
    struct Case
    {
        bool scale;
        double start;
        int itemId;
        int expectedIndex;
        int expectedNotifications;
    };
    // The start value 0.5 is pitch index 8, so id 9 picks the ticked item and changes nothing; id
    // 13 gives index 12 ("+5th"), and id 0 leaves the index where it was.
    const Case cases[] = {
        { false, 0.5, 13, 12, 1 },   // "+5th" from "Unison"
        { false, 0.5, 1, 0, 1 },     // "-1Oct"
        { false, 0.5, 9, 8, 0 },     // the ticked item sets the same value
        { false, 0.5, 0, 8, 0 },     // dismissed
        { true, 0.0, 18, 17, 1 },    // "Dim Halftone"
        { true, 0.5, 1, 0, 1 },      // "Ionian (Major)"
        { true, 0.0, 0, 0, 0 },      // dismissed
    };

    for (const auto& c : cases)
    {
        std::unique_ptr<ZorvanNameMenuKnob> knob;
        if (c.scale)
            knob = std::make_unique<ZorvanScaleKnob> ("s");
        else
            knob = std::make_unique<ZorvanPitchNoteKnob> ("n");

        // Set quietly before the counter is attached, so only the menu result can notify.
        knob->setValue (c.start, juce::dontSendNotification);
        int notifications = 0;
        knob->onValueChange = [&] { ++notifications; };

        knob->handleMenuResult (c.itemId);

        EXPECT_EQ (knob->getCurrentIndex(), c.expectedIndex) << "item " << c.itemId;
        EXPECT_EQ (notifications, c.expectedNotifications) << "item " << c.itemId;
        // The value is the index over the last position, e.g. index 12 of 17 positions is 12 / 16
        // = 0.75.
        EXPECT_NEAR (knob->getValue() * (knob->getNumPositions() - 1), c.expectedIndex, 1.0e-4);
    }
}

/** A knob in a real window, so its menu can open. */
class EditorNoteScaleKnobWindowTest : public ::testing::Test
{
protected:
    ZorvanPitchNoteKnob knob { "harmony1NoteKnob_" };

    void SetUp() override
    {
        knob.setBounds (100, 100, 130, 76);
        ASSERT_TRUE (EditorTestSupport::showInForeground (knob));
        // The knob starts at "Unison", index 8.
        knob.setValue (0.5, juce::dontSendNotification);
    }

    void TearDown() override
    {
        EditorTestSupport::closeAllModals();
        knob.removeFromDesktop();
    }

    static juce::Component* openMenu()
    {
        pumpMessages();
        return findOpenMenu();
    }
};

TEST_F (EditorNoteScaleKnobWindowTest, ClickWithoutMovementOpensTheMenuAndAChoiceSetsTheKnob)
{
    int notifications = 0;
    knob.onValueChange = [&] { ++notifications; };

    // Press and release at the same point count as a click, which opens the menu.
    knob.mouseDown (mouseAt (knob, { 40.0f, 30.0f }));
    knob.mouseUp (mouseAt (knob, { 40.0f, 30.0f }));

    auto* menu = openMenu();
    ASSERT_NE (menu, nullptr);
    EXPECT_EQ (&menu->getLookAndFeel(), &knob.popupMenuFont2xLaf_) << "the menu draws with the doubled font";
    // The stored press is cleared once the release has been handled.
    EXPECT_EQ (knob.pressPosition, ZorvanNameMenuKnob::noPress);

    // Choosing item 13 gives index 12, which is 12 / 16 = 0.75.
    menu->exitModalState (13);
    pumpMessages();

    EXPECT_DOUBLE_EQ (knob.getValue(), 0.75);
    EXPECT_EQ (notifications, 1);
}

TEST_F (EditorNoteScaleKnobWindowTest, ReleaseOnePixelAwayOpensNoMenu)
{
    knob.mouseDown (mouseAt (knob, { 40.0f, 30.0f }));
    // One pixel of movement with the dragged flag set is treated as a drag, not a click.
    knob.mouseUp (mouseAt (knob, { 41.0f, 30.0f }, true));

    EXPECT_EQ (openMenu(), nullptr);
}

TEST_F (EditorNoteScaleKnobWindowTest, DismissedMenuChangesNothing)
{
    int notifications = 0;
    knob.onValueChange = [&] { ++notifications; };

    knob.mouseDown (mouseAt (knob, { 10.0f, 10.0f }));
    knob.mouseUp (mouseAt (knob, { 10.0f, 10.0f }));
    auto* menu = openMenu();
    ASSERT_NE (menu, nullptr);

    // Result 0 means the menu was dismissed.
    menu->exitModalState (0);
    pumpMessages();

    EXPECT_DOUBLE_EQ (knob.getValue(), 0.5);
    EXPECT_EQ (notifications, 0);
}

/** The whole editor in a window, its displays clicked with the X pointer
    as a user's hand would. */
class EditorDisplaysClickedTest : public ::testing::Test
{
protected:
    struct Display
    {
        const char* what;
        ZorvanNameMenuKnob& knob;
        juce::AudioParameterChoice& parameter;
        int altClickIndex;
    };

    void SetUp() override
    {
        // These tests drive a real X pointer, so without a display they are skipped, not failed.
        if (! KitTest::hasDisplay())
            GTEST_SKIP() << "needs a display";
        editor = std::make_unique<PavloreCorvanthilAudioProcessorEditor> (processor);
        editor->setTopLeftPosition (50, 50);
    }

    void TearDown() override
    {
        EditorTestSupport::closeAllModals();
        if (editor != nullptr)
        {
            processor.editorBeingDeleted (editor.get());
            editor.reset();
            pumpMessages();
        }
    }

    /** The editor as a window of its own in front, one the window manager
        leaves alone: the test display's (jwm) moves the windows it manages
        when they are dragged with Alt held, so it takes every press with Alt
        on them for itself, as some desktops do. */
    bool show()
    {
        editor->addToDesktop (juce::ComponentPeer::windowIsTemporary);
        editor->setVisible (true);
        // Focus has to reach the editor's window before the pointer clicks can land on it.
        return KitTest::giveFocusTo (*editor);
    }

    std::vector<Display> displays()
    {
        // The last field is the index an Alt click is expected to set on each display.
        return { { "SCALE", *editor->scaleKnob_, *processor.scale, 0 },                    // "Ionian (Major)"
                 { "HARMONY 1", *editor->harmony1NoteKnob_, *processor.harmony1Note, 8 }, // "Unison"
                 { "HARMONY 2", *editor->harmony2NoteKnob_, *processor.harmony2Note, 8 } };
    }

    /** Sets the parameter and waits until the display shows it. */
    static bool showIndex (const Display& d, int index)
    {
        // The parameter is set through the host path, and the display follows later, so the test
        // waits on the knob.
        d.parameter.setValueNotifyingHost (d.parameter.convertTo0to1 ((float) index));
        return EditorTestSupport::pumpUntil ([&] { return d.knob.getCurrentIndex() == index; });
    }

    /** A real X click at the display's centre, with Alt held or not;
        returns once this process has received it. */
    static bool click (const Display& d, bool withAlt)
    {
        const auto at = KitTest::screenCentreOf (d.knob);
        // The pointer goes to the screen corner first and then to the display's centre, each move
        // waiting to complete.
        juce::StringArray arguments { "mousemove", "--sync", "0", "0", "mousemove", "--sync", juce::String (at.x),
                                      juce::String (at.y) };
        if (withAlt)
            arguments.addArray ({ "keydown", "alt", "click", "1", "keyup", "alt" });
        else
            arguments.addArray ({ "click", "1" });

        // The count taken before the click lets waitForClicks tell when this click has reached the
        // process.
        const int before = KitTest::pressesSeen();
        return KitTest::runXdotool (arguments) && KitTest::waitForClicks (before);
    }

    static bool waitForMenuOf (const Display& d)
    {
        return EditorTestSupport::pumpUntil ([&]
        {
            auto* menu = findOpenMenu();
            // An open menu only counts if this display owns it, not another display.
            return menu != nullptr && d.knob.isOwnMenuWindow (*menu);
        });
    }

    ScopedProductRoots roots;
    PavloreCorvanthilAudioProcessor processor;
    std::unique_ptr<PavloreCorvanthilAudioProcessorEditor> editor;
};

TEST_F (EditorDisplaysClickedTest, AClickOpensTheMenuAndAnAltClickSetsTheDoubleClickValueFirst)
{
    ASSERT_TRUE (show());

    for (const auto& d : displays())
    {
        // Index 3 differs from every Alt click index (0 and 8), so an Alt click always shows a
        // change.
        const int start = 3;
        ASSERT_TRUE (showIndex (d, start)) << d.what;

        ASSERT_TRUE (click (d, false)) << d.what;
        ASSERT_TRUE (waitForMenuOf (d)) << d.what;
        EXPECT_EQ (d.parameter.getIndex(), start) << d.what << ": a plain click only opens the menu";
        EditorTestSupport::closeAllModals();

        // The press sets the value; its release still opens the menu, which
        // closes leaving that value.
        ASSERT_TRUE (click (d, true)) << d.what;
        EXPECT_EQ (d.parameter.getIndex(), d.altClickIndex) << d.what;
        EXPECT_EQ (d.knob.getCurrentIndex(), d.altClickIndex) << d.what;
        ASSERT_TRUE (waitForMenuOf (d)) << d.what;
        // Escape dismisses the menu, which must leave the value the Alt press set.
        ASSERT_TRUE (KitTest::runXdotool ({ "key", "Escape" })) << d.what;
        EXPECT_TRUE (EditorTestSupport::pumpUntil ([] { return findOpenMenu() == nullptr; })) << d.what << ": Esc closes the menu";
        EXPECT_EQ (d.parameter.getIndex(), d.altClickIndex) << d.what;
    }
}

TEST (EditorNoteScaleKnobLifetimeTest, KnobDeletedWhileItsMenuIsOpenIsNeverTouched)
{
    auto knob = std::make_unique<ZorvanScaleKnob> ("s");
    knob->setBounds (100, 100, 340, 84);
    ASSERT_TRUE (EditorTestSupport::showInForeground (*knob));
    knob->showNameMenu();
    pumpMessages();

    // A SafePointer turns null if the menu component is deleted, so the later call is skipped
    // rather than reaching a freed menu.
    juce::Component::SafePointer<juce::Component> menu (findOpenMenu());
    ASSERT_NE (menu, nullptr);

    // The knob is destroyed while its menu is still open.
    knob.reset();
    // Even a choice that arrives after the knob is gone must be ignored.
    if (menu != nullptr)
        menu->exitModalState (5);
    pumpMessages();

    // The test passes as long as nothing above crashed.
    SUCCEED();
}
} // namespace
