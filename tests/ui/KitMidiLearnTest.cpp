// The MIDI-learn knob and footswitch in a real window: a right click opens
// their menu without moving or switching them, and the choice reaches their
// action listeners as one message naming the widget.

#include "KitTestSupport.h"

#include "ui_kit/MidiLearnMenu.h"
#include "ui_kit/Zorvan4StateButton3PDTMidiLearn.h"
#include "ui_kit/ZorvanKnobMidiLearn.h"

#include <gtest/gtest.h>

namespace
{
// Keeps every broadcast message in the order received.
struct MessageCollector : juce::ActionListener
{
    void actionListenerCallback (const juce::String& message) override { messages.add (message); }
    juce::StringArray messages;
};

// Looks up a showing component whose accessibility handler reports the menu-item role and this
// exact title, as a way to find an item of an open popup menu.
juce::Component* menuItem (const juce::String& text)
{
    return KitTest::findOnDesktop ([&text] (juce::Component& c)
    {
        auto* handler = c.isShowing() ? c.getAccessibilityHandler() : nullptr;
        return handler != nullptr && handler->getRole() == juce::AccessibilityRole::menuItem && handler->getTitle() == text;
    });
}

class KitMidiLearnWindow : public ::testing::Test
{
protected:
    // Skips without a display; otherwise shows an opaque temporary window at (200, 200) and gives
    // it the keyboard focus.
    void SetUp() override
    {
        if (! KitTest::hasDisplay())
            GTEST_SKIP() << "needs a display (run under scripts/with-display.sh)";

        window.setBounds (200, 200, 300, 300);
        window.setOpaque (true);
        window.addToDesktop (juce::ComponentPeer::windowIsTemporary);
        window.setVisible (true);
        // No window manager gives a temporary window the focus, and a popup
        // menu closes itself while its process is in the background.
        ASSERT_TRUE (KitTest::giveFocusTo (window));
    }

    void TearDown() override
    {
        // Closes any menu a failed test left open and lets it go before the window is removed.
        juce::PopupMenu::dismissAllActiveMenus();
        KitTest::pumpFor (50);
        window.removeFromDesktop();
    }

    // Places the widget at (50, 50), 120×120, inside the window, waits until it is showing, then
    // pumps 200 ms more.
    void show (juce::Component& widget)
    {
        widget.setBounds (50, 50, 120, 120);
        window.addAndMakeVisible (widget);
        ASSERT_TRUE (KitTest::pumpUntil ([&widget] { return widget.isShowing(); }));
        KitTest::pumpFor (200);
    }

    /** Right-clicks the widget, then picks the named item, or dismisses the
        menu when item is empty. */
    void chooseFromMenu (juce::Component& widget, const juce::String& item)
    {
        ASSERT_TRUE (KitTest::clickOnScreen (KitTest::screenCentreOf (widget), 3));
        ASSERT_TRUE (KitTest::pumpUntil ([] { return menuItem ("Learn") != nullptr; })) << "the menu opens";
        // Both items must be present in the open menu.
        EXPECT_NE (menuItem ("Clear Controllers"), nullptr);

        if (item.isEmpty())
        {
            juce::PopupMenu::dismissAllActiveMenus();
        }
        else
        {
            // The pointer rests on the item first: a menu takes no click in
            // its first quarter second.
            auto* target = menuItem (item);
            ASSERT_NE (target, nullptr) << item;
            ASSERT_TRUE (KitTest::clickOnScreen (KitTest::screenCentreOf (*target), 1, 400));
        }

        // Waits for the menu to close, then pumps 100 ms so the chosen item's message can arrive.
        ASSERT_TRUE (KitTest::pumpUntil ([] { return menuItem ("Learn") == nullptr; })) << "the menu closes";
        KitTest::pumpFor (100);
    }

    juce::Component window;
};
} // namespace

// A learn or clear result gives "<class> <verb> paramName:<name>"; dismissed and any unknown id
// such as 7 give an empty string.
TEST (KitMidiLearnMenu, MessagesNameTheClassTheVerbAndTheWidget)
{
    using namespace Zorvan::MidiLearnMenu;
    struct Case { int result; const char* message; };
    const Case cases[] = {
        { learn, "ZorvanKnobMidiLearn midiLearn paramName:dryLevelKnob_" },
        { clearControllers, "ZorvanKnobMidiLearn midiClear paramName:dryLevelKnob_" },
        { dismissed, "" },
        { 7, "" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (messageFor ("ZorvanKnobMidiLearn", c.result, "dryLevelKnob_"), juce::String (c.message)) << c.result;

    const auto menu = makeMenu();
    // Walks the menu's items in order, writing a separator as "-" and other items as text=id.
    juce::PopupMenu::MenuItemIterator items (menu);
    juce::StringArray texts;
    while (items.next())
        texts.add (items.getItem().isSeparator ? "-" : items.getItem().text + "=" + juce::String (items.getItem().itemID));
    EXPECT_EQ (texts, juce::StringArray ({ "Learn=1", "-", "Clear Controllers=2" }));
}

// Runs every widget kind with every choice, six runs, each with a fresh widget and listener.
TEST_F (KitMidiLearnWindow, MenuSendsTheChoiceAndLeavesTheWidgetAsItWas)
{
    // Each widget kind: how to make it, and whether it is still as it was.
    struct Widget
    {
        std::unique_ptr<juce::Component> component;
        juce::ActionBroadcaster* broadcaster;
        std::function<bool()> unchanged;
    };

    struct Kind
    {
        const char* className;
        const char* name;
        std::function<Widget()> make;
    };

    const Kind kinds[] = {
        { "ZorvanKnobMidiLearn", "dryLevelKnob_", []
          {
              auto knob = std::make_unique<ZorvanKnobMidiLearn> ("dryLevelKnob_");
              // Set without notification so no listener sees it; unchanged compares the value
              // exactly.
              knob->setValue (0.3, juce::dontSendNotification);
              auto* raw = knob.get();
              return Widget { std::move (knob), raw, [raw] { return raw->getValue() == 0.3; } };
          } },
        { "Zorvan4StateButton3PDTMidiLearn", "onSwitch_", []
          {
              auto footswitch = std::make_unique<Zorvan4StateButton3PDTMidiLearn> ("onSwitch_");
              auto* raw = footswitch.get();
              // Shared so the count outlives this lambda and is seen by both onClick and the
              // check.
              auto clicks = std::make_shared<int> (0);
              raw->onClick = [clicks] { ++*clicks; };
              // The footswitch must still be off and onClick must never have run.
              return Widget { std::move (footswitch), raw, [raw, clicks] { return ! raw->getToggleState() && *clicks == 0; } };
          } },
    };

    struct Choice { const char* item; const char* verb; };
    const Choice choices[] = { { "Learn", "midiLearn" }, { "Clear Controllers", "midiClear" }, { "", nullptr } };

    for (const auto& kind : kinds)
    {
        for (const auto& choice : choices)
        {
            auto widget = kind.make();
            MessageCollector collector;
            widget.broadcaster->addActionListener (&collector);
            show (*widget.component);

            chooseFromMenu (*widget.component, choice.item);

            EXPECT_TRUE (widget.unchanged()) << kind.className << ": a right click never moves or switches it";
            // Exactly one message naming the class, verb and widget must arrive.
            if (choice.verb != nullptr)
                EXPECT_EQ (collector.messages, juce::StringArray (juce::String (kind.className) + " " + choice.verb + " paramName:" + kind.name))
                    << kind.className;
            else
                EXPECT_TRUE (collector.messages.isEmpty()) << kind.className << ": a dismissed menu sends nothing";

            // Unhooks the listener before the collector leaves scope at the end of the iteration.
            widget.broadcaster->removeActionListener (&collector);
        }
    }
}

TEST_F (KitMidiLearnWindow, LeftClickStillSwitchesTheFootswitch)
{
    // A left click on the footswitch must still run onClick once and turn it on.
    Zorvan4StateButton3PDTMidiLearn footswitch ("onSwitch_");
    int clicks = 0;
    footswitch.onClick = [&clicks] { ++clicks; };
    show (footswitch);

    ASSERT_TRUE (KitTest::clickOnScreen (KitTest::screenCentreOf (footswitch), 1));
    ASSERT_TRUE (KitTest::pumpUntil ([&clicks] { return clicks == 1; }));
    EXPECT_TRUE (footswitch.getToggleState());
}

TEST_F (KitMidiLearnWindow, DeletingTheWidgetWhileItsMenuIsOpenSendsNothing)
{
    MessageCollector collector;
    {
        // The knob is destroyed at the end of this block while its menu is still open.
        auto knob = std::make_unique<ZorvanKnobMidiLearn> ("levelKnob_");
        knob->addActionListener (&collector);
        show (*knob);
        ASSERT_TRUE (KitTest::clickOnScreen (KitTest::screenCentreOf (*knob), 3));
        ASSERT_TRUE (KitTest::pumpUntil ([] { return menuItem ("Learn") != nullptr; }));
        knob->removeActionListener (&collector);
    }

    auto* learn = menuItem ("Learn");
    ASSERT_NE (learn, nullptr);
    // The menu outlives the knob and must still take the click and close.
    ASSERT_TRUE (KitTest::clickOnScreen (KitTest::screenCentreOf (*learn), 1, 400));
    EXPECT_TRUE (KitTest::pumpUntil ([] { return menuItem ("Learn") == nullptr; })) << "the menu closes";
    KitTest::pumpFor (200);
    EXPECT_TRUE (collector.messages.isEmpty());
}
