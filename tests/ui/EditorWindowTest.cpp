/*
 * Tests a processor and its editor in the same process, with no host. The fixture builds the
 * scratch product roots, then the processor, then registers a listener that counts every parameter
 * change reported to the host. Each test opens the editor, moves controls or parameters, and
 * checks what was written and how often. Tests that check refreshes call stopTimer and then
 * timerCallback by hand, so each refresh tick happens at a known point. Counts are reset just
 * before the action under test, so only that action's writes are counted.
 */
#include <gtest/gtest.h>

#include <thread>

#include "editor/PavloreCorvanthilAudioProcessorEditor.h"
#include "editor/PluginPropertiesFile.h"
#include "plugin/ProductInfo.h"
#include "plugin/ScopedProductRoots.h"
#include "EditorTestSupport.h"


namespace
{
using Editor = PavloreCorvanthilAudioProcessorEditor;
using Table = EditorControlTable;

using EditorTestSupport::pumpMessages;

/** Counts what reaches the host: every parameter change the editor writes. */
struct HostNotifications : juce::AudioProcessorListener
{
    // Atomic counters, one per table parameter, because notifications can arrive on a thread other
    // than the test's (see the automation test); the braces start every counter at zero.
    std::array<std::atomic<int>, Table::numParameters> perParameter {};

    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override
    {
        // An index outside the table is dropped, so total() only sums table parameters.
        if (juce::isPositiveAndBelow (index, Table::numParameters))
            ++perParameter[(size_t) index];
    }
    // Required by the listener interface; changes that are not parameter changes are not counted.
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    int total() const
    {
        int sum = 0;
        for (auto& count : perParameter)
            sum += count.load();
        return sum;
    }
    // Tests call this right before the step under test, so earlier writes (opening, setup
    // assignments) are not counted.
    void reset()
    {
        for (auto& count : perParameter)
            count = 0;
    }
};

/** A processor and its editor, with every product folder under a scratch root. */
class EditorWindowTest : public ::testing::Test
{
protected:
    // Declared first, so the scratch roots exist before the processor is built and outlive both
    // the processor and the editor.
    ScopedProductRoots roots;
    PavloreCorvanthilAudioProcessor processor;
    HostNotifications host;
    std::unique_ptr<Editor> editor;

    // The listener is attached before any editor exists, so writes made while the editor opens are
    // counted too.
    void SetUp() override { processor.addListener (&host); }

    void TearDown() override
    {
        // The editor goes first, while the processor and the listener are still alive, so writes
        // made while it closes are still delivered.
        closeEditor();
        processor.removeListener (&host);
    }

    Editor& openEditor()
    {
        // Assigning over a live editor would delete it without editorBeingDeleted, so tests that
        // open more than once call closeEditor in between.
        editor = std::make_unique<Editor> (processor);
        return *editor;
    }

    /** Deletes the editor the way a host wrapper does. */
    void closeEditor()
    {
        if (editor != nullptr)
        {
            // The processor is told before the editor's destructor runs, so it stops referring to
            // an editor that is being destroyed.
            processor.editorBeingDeleted (editor.get());
            editor.reset();
        }
    }

    juce::RangedAudioParameter& parameter (int index)
    {
        // The index is a table parameter index and must match the processor's parameter order; a
        // parameter that is not ranged would make this dereference a null pointer.
        return *dynamic_cast<juce::RangedAudioParameter*> (processor.getParameters()[index]);
    }

    // Only for choice parameters: the reference dynamic_cast throws std::bad_cast for any other
    // type.
    int choiceIndex (int index) { return dynamic_cast<juce::AudioParameterChoice&> (parameter (index)).getIndex(); }

    // The control index must name a slider (or, below, a button); any other type gives a null
    // dereference.
    juce::Slider& slider (int control) { return *dynamic_cast<juce::Slider*> (editor->getControl (control)); }
    juce::Button& button (int control) { return *dynamic_cast<juce::Button*> (editor->getControl (control)); }

    juce::File settingsFile() const { return Editor::getSettingsFile(); }

    /** Where a control lands in the window, in window pixels. */
    juce::Rectangle<int> onScreen (juce::Component& control) const
    {
        // Maps through every parent, including the effect container's transform, so the result is
        // scaled, while the control's own bounds stay in design units.
        return editor->getLocalArea (&control, control.getLocalBounds());
    }

    void click (juce::Button& b)
    {
        // triggerClick posts its click as a message, so the handler has not run until the queue is
        // pumped.
        b.triggerClick();
        pumpMessages();
    }
};

TEST_F (EditorWindowTest, FreshEditorShowsEveryDefault)
{
    auto& e = openEditor();

    EXPECT_EQ (e.getWidth(), 530);
    EXPECT_EQ (e.getHeight(), 650);
    EXPECT_TRUE (e.onSwitch_->getToggleState());
    EXPECT_EQ (e.keyKnob_->getTextFromValue (e.keyKnob_->getValue()), "C");
    EXPECT_EQ (e.scaleKnob_->getTextOf (e.scaleKnob_->getCurrentIndex()), "Ionian (Major)");
    EXPECT_EQ (e.harmony1NoteKnob_->getTextOf (e.harmony1NoteKnob_->getCurrentIndex()), "+3rd");
    EXPECT_EQ (e.harmony2NoteKnob_->getTextOf (e.harmony2NoteKnob_->getCurrentIndex()), "+1Oct");

    struct Level
    {
        int control;
        double expected;
    };
    // Expected slider positions in the 0..1 range at default settings, for example 0.38 for each
    // of the three mix levels.
    const Level levels[] = { { Table::dryLevelKnob, 0.38 }, { Table::harmony1LevelKnob, 0.38 },
                             { Table::harmony2LevelKnob, 0.38 }, { Table::lowPassFreqKnob, 1.0 },
                             { Table::levelKnob, 0.5 } };
    for (const auto& level : levels)
        EXPECT_NEAR (slider (level.control).getValue(), level.expected, 1.0e-6) << Table::control (level.control).name;

    // Any write at this point would mean building the controls pushed values into the parameters.
    EXPECT_EQ (host.total(), 0) << "opening the editor writes nothing";
}

// Each control keeps its design bounds while the container draws everything at half size: a
// control at x = 761 shows up near x = 380.5. The one-pixel tolerance allows for rounding.
TEST_F (EditorWindowTest, ControlsSitAtHalfTheirDesignBoundsAndCarryTheirNames)
{
    auto& e = openEditor();

    for (int i = 0; i < Table::numControls; ++i)
    {
        const auto& row = Table::control (i);
        auto& control = *e.getControl (i);
        EXPECT_EQ (control.getBounds(), juce::Rectangle<int> (row.x, row.y, row.width, row.height)) << row.name;
        const auto placed = onScreen (control);
        EXPECT_NEAR (placed.getX(), row.x / 2.0, 1.0) << row.name;
        EXPECT_NEAR (placed.getY(), row.y / 2.0, 1.0) << row.name;
        EXPECT_NEAR (placed.getRight(), (row.x + row.width) / 2.0, 1.0) << row.name;
        EXPECT_NEAR (placed.getBottom(), (row.y + row.height) / 2.0, 1.0) << row.name;
        // These three controls are expected to have no component name; every other control carries
        // its table name.
        const bool nameless = i == Table::scaleKnob || i == Table::harmony1NoteKnob || i == Table::harmony2NoteKnob;
        EXPECT_EQ (control.getName(), nameless ? juce::String() : juce::String (row.name));
        EXPECT_EQ (control.getParentComponent(), e.effectContainer_.get());
    }

    for (int key = 0; key < Table::numKeys; ++key)
    {
        auto* b = e.getKeyShortcutButton (key);
        EXPECT_EQ (b->getName(), "keyShortcutButton_" + juce::String (key));
        EXPECT_EQ (b->getBounds().getTopLeft(), juce::Point<int> (Table::keyShortcutOrigin (key).x, Table::keyShortcutOrigin (key).y));
    }

    EXPECT_TRUE (e.effectContainer_->getName().isEmpty());
    EXPECT_EQ (e.topPanel_->getBounds(), juce::Rectangle<int> (0, 0, 530, 30));
    // The settings panel starts at y = 29, one pixel above the top panel's bottom edge at 30, and
    // stays hidden until the gear button is pressed.
    EXPECT_EQ (e.settingPanel_->getBounds(), juce::Rectangle<int> (0, 29, 530, 71));
    EXPECT_FALSE (e.settingPanel_->isVisible());
}

TEST_F (EditorWindowTest, KeyShortcutAreasTakeClicksAboveTheKeyKnobAtEverySize)
{
    auto& e = openEditor();
    e.setVisible (true); // hit tests only find visible components

    for (const auto width : { 375, 530, 1060 })
    {
        // The height comes from the aspect ratio with integer division: 375 × 650 / 530 = 459.9,
        // which gives 459; 1060 gives exactly 1300.
        e.setSize (width, width * 650 / 530);
        for (int key = 0; key < Table::numKeys; ++key)
        {
            auto& button = *e.getKeyShortcutButton (key);
            const auto centre = e.getLocalPoint (&button, button.getLocalBounds().getCentre());
            // The hit test at each shortcut's centre must return the shortcut button itself, not
            // the key knob beneath it, at every scale.
            EXPECT_EQ (e.getComponentAt (centre), &button) << "key " << key << " at width " << width;
        }
    }
}

TEST_F (EditorWindowTest, EverySizeKeepsTheProportionsAndSetsTheWindowScale)
{
    auto& e = openEditor();

    struct Case
    {
        const char* how;
        int width, height;
        bool throughCorner;
    };
    // The four presets use exact sizes. The corner cases pass sizes that the constrainer must fix:
    // 800×900 has the wrong ratio, 1500 is past the 1060 limit, and 100 is below the 375 limit.
    const Case cases[] = {
        { "Small", 375, 460, false },     { "Medium", 530, 650, false },   { "Large", 750, 919, false },
        { "X-Large", 1060, 1300, false }, { "corner drag", 800, 900, true }, { "corner past the limit", 1500, 1500, true },
        { "corner below the limit", 100, 100, true },
    };

    for (const auto& c : cases)
    {
        if (c.throughCorner)
            e.getConstrainer()->setBoundsForComponent (&e, { 0, 0, c.width, c.height }, false, false, true, true);
        else
            e.setSize (c.width, c.height);

        const auto w = e.getWidth(), h = e.getHeight();
        EXPECT_GE (w, 375) << c.how;
        EXPECT_LE (w, 1060) << c.how;
        // The tolerance of 1.5 / h lets the height be off by up to one and a half pixels from
        // rounding: 375×460 gives 0.8152 against 0.8154.
        EXPECT_NEAR ((double) w / h, 530.0 / 650.0, 1.5 / h) << c.how;
        // The stored scale is the width relative to the 530-pixel medium size: 750 gives about
        // 1.415.
        EXPECT_FLOAT_EQ (processor.uiScale.load(), (float) w / 530.0f) << c.how;

        // Every control stays at the same place in the picture.
        const auto scale = w / 530.0;
        for (int i = 0; i < Table::numControls; ++i)
        {
            const auto& row = Table::control (i);
            const auto placed = onScreen (*e.getControl (i));
            // Design units become window pixels in two steps: halved by the container, then
            // multiplied by the window scale.
            EXPECT_NEAR (placed.getX(), row.x * 0.5 * scale, 1.0) << c.how << " " << row.name;
            EXPECT_NEAR (placed.getBottom(), (row.y + row.height) * 0.5 * scale, 1.0) << c.how << " " << row.name;
        }
        // The top panel's right edge must follow the window's full width at every size.
        EXPECT_NEAR (onScreen (*e.topPanel_).getRight(), w, 1.0) << c.how;
    }
}

// A zero size must leave the last good scale in place and must not give the container a singular
// transform; otherwise the return to 530×650 could not restore the picture (the level knob near
// 380.5).
TEST_F (EditorWindowTest, AnEmptySizeOnTheWayKeepsTheScaleAndThePicture)
{
    auto& e = openEditor();
    e.setSize (750, 919);

    e.setSize (0, 0);
    EXPECT_FLOAT_EQ (processor.uiScale.load(), 750.0f / 530.0f);
    EXPECT_FALSE (e.effectContainer_->getTransform().isSingularity());

    e.setSize (530, 650);
    EXPECT_FLOAT_EQ (processor.uiScale.load(), 1.0f);
    EXPECT_NEAR (e.getLocalArea (e.levelKnob_.get(), e.levelKnob_->getLocalBounds()).getX(), 761 / 2.0, 1.0);
}

TEST_F (EditorWindowTest, OpeningSizeFollowsTheStoredScaleAndDefaultSize)
{
    struct Case
    {
        float uiScale;
        const char* storedDefault; // settings file text, or nullptr for none
        int expectedWidth, expectedHeight;
    };
    const auto nan = std::numeric_limits<float>::quiet_NaN();
    // Read against the expectations: with no file, a scale that is 1 or below, NaN or negative
    // opens at 530. Larger scales are capped at 1060 (2.0, 1e30, infinity). A stored default is
    // clamped and kept in ratio (−500 wide gives 375×460). A scale above 1 multiplies the stored
    // default: 750 × 1.4142 ≈ 1061, capped at 1060.
    const Case cases[] = {
        { 1.0f, nullptr, 530, 650 },
        { 0.3f, nullptr, 530, 650 },
        { nan, nullptr, 530, 650 },
        { 2.0f, nullptr, 1060, 1300 },
        { 1.0e30f, nullptr, 1060, 1300 },
        { std::numeric_limits<float>::infinity(), nullptr, 1060, 1300 },
        { -1.0f, nullptr, 530, 650 },
        { 1.0f, "<x><PluginProperties defaultWidth=\"-500\" defaultHeight=\"99999999999\"/></x>", 375, 460 },
        { 1.0f, "<x><PluginProperties defaultWidth=\"750\" defaultHeight=\"919\"/></x>", 750, 919 },
        { 1.4142f, "<x><PluginProperties defaultWidth=\"750\" defaultHeight=\"919\"/></x>", 1060, 1300 },
        // An unreadable width reads as 0; the limits and the aspect ratio correct it.
        { 1.0f, "<x><PluginProperties defaultWidth=\"abc\" defaultHeight=\"650\"/></x>", 375, 460 },
    };

    for (const auto& c : cases)
    {
        // Closing the editor writes the settings file, so each case deletes it first; otherwise
        // the previous case's sizes would be read back.
        settingsFile().deleteFile();
        if (c.storedDefault != nullptr)
        {
            settingsFile().getParentDirectory().createDirectory();
            settingsFile().replaceWithText (c.storedDefault);
        }
        processor.uiScale = c.uiScale;

        auto& e = openEditor();
        // A tolerance of two pixels allows for rounding between the limits and the aspect ratio.
        EXPECT_NEAR (e.getWidth(), c.expectedWidth, 2) << c.uiScale << " " << (c.storedDefault ? c.storedDefault : "");
        EXPECT_NEAR (e.getHeight(), c.expectedHeight, 2) << c.uiScale << " " << (c.storedDefault ? c.storedDefault : "");
        // Opening rewrites the scale from the width actually used, so a NaN or out-of-range input
        // does not survive.
        EXPECT_FLOAT_EQ (processor.uiScale.load(), (float) e.getWidth() / 530.0f);
        closeEditor();
    }
}

TEST_F (EditorWindowTest, KnobsWriteTheirParametersAsTheTableSays)
{
    openEditor();

    struct Case
    {
        int control;
        double knobValue;
        int parameterIndex;
        double expected; // plain value, or the choice index
    };
    // Knob values are in 0..1. The key knob has 12 steps (5/11 gives key 5) and the scale knob 18
    // (9/17 gives scale 9). The interval knobs span indices 0..16, so 0.75 × 16 gives 12.
    const Case cases[] = {
        { Table::keyKnob, 5.0 / 11.0, Table::key, 5 },
        { Table::keyKnob, 1.0, Table::key, 11 },
        { Table::scaleKnob, 9.0 / 17.0, Table::scale, 9 },
        { Table::dryLevelKnob, 0.25, Table::dryLevel, 0.25 },
        { Table::harmony1LevelKnob, 0.6, Table::harmony1Level, 0.6 },
        { Table::harmony2LevelKnob, 0.125, Table::harmony2Level, 0.125 },
        { Table::lowPassFreqKnob, 0.3, Table::lowpassFreq, 0.3 },
        { Table::levelKnob, 0.9, Table::level, 0.9 },
        { Table::harmony1NoteKnob, 0.75, Table::harmony1Note, 12 },
        { Table::harmony2NoteKnob, 0.0, Table::harmony2Note, 0 },
    };

    for (const auto& c : cases)
    {
        host.reset();
        slider (c.control).setValue (c.knobValue, juce::sendNotificationSync);

        auto& p = parameter (c.parameterIndex);
        // Choice parameters are compared by index, all others by plain value through
        // convertFrom0to1.
        const auto written = dynamic_cast<juce::AudioParameterChoice*> (&p) != nullptr
                                 ? (double) choiceIndex (c.parameterIndex)
                                 : (double) p.convertFrom0to1 (p.getValue());
        EXPECT_NEAR (written, c.expected, 1.0e-5) << Table::control (c.control).name;
        // Exactly one host notification per knob move, and only on that knob's own parameter.
        EXPECT_EQ (host.perParameter[(size_t) c.parameterIndex].load(), 1) << Table::control (c.control).name;
        EXPECT_EQ (host.total(), 1) << Table::control (c.control).name;
    }
}

TEST_F (EditorWindowTest, DraggingAKnobWritesOncePerValueAndTheRefreshWritesNothingBack)
{
    auto& e = openEditor();
    // Stops the editor's own refresh so that it cannot run between the drag events; the test calls
    // the tick itself.
    e.stopTimer();
    auto& knob = *e.harmony1LevelKnob_;
    int valueChanges = 0;
    const auto write = knob.onValueChange;
    // Keeps the editor's original handler and wraps it, so every value change is counted and still
    // written.
    knob.onValueChange = [&] { ++valueChanges; write(); };

    const auto at = [&knob] (float y, bool dragged)
    {
        const juce::Point<float> position (85.0f, y);
        // A synthetic left-button event on the knob, with the press at (85, 85). Each drag moves
        // the pointer up by 10 pixels, from y = 80 to y = 40, which is expected to raise the
        // value.
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position,
                                 juce::ModifierKeys::leftButtonModifier, juce::MouseInputSource::defaultPressure,
                                 0.0f, 0.0f, 0.0f, 0.0f, &knob, &knob, juce::Time::getCurrentTime(), { 85.0f, 85.0f },
                                 juce::Time::getCurrentTime(), 1, dragged);
    };
    knob.mouseDown (at (85.0f, false));
    for (float y = 80.0f; y >= 40.0f; y -= 10.0f)
        knob.mouseDrag (at (y, true));
    knob.mouseUp (at (40.0f, true));

    EXPECT_GT (knob.getValue(), 0.38);
    EXPECT_GT (valueChanges, 0);
    // The host hears once per value change, not once per mouse event: drags that do not change the
    // value write nothing.
    EXPECT_EQ (host.perParameter[Table::harmony1Level].load(), valueChanges);
    EXPECT_NEAR (parameter (Table::harmony1Level).getValue(), knob.getValue(), 1.0e-5);

    host.reset();
    // A manual tick after the drag must neither write the parameter back nor move the knob away
    // from it.
    e.timerCallback();
    EXPECT_EQ (host.total(), 0);
    EXPECT_NEAR (knob.getValue(), parameter (Table::harmony1Level).getValue(), 1.0e-5);
}

TEST_F (EditorWindowTest, DoubleClickValuesReturnKnobsToTheirRestingPlaces)
{
    auto& e = openEditor();

    for (int i = 0; i < Table::numControls; ++i)
    {
        const auto& row = Table::control (i);
        // Only sliders are checked; buttons in the table are skipped.
        if (auto* knob = dynamic_cast<juce::Slider*> (e.getControl (i)))
        {
            EXPECT_TRUE (knob->isDoubleClickReturnEnabled()) << row.name;
            EXPECT_DOUBLE_EQ (knob->getDoubleClickReturnValue(), row.doubleClickValue) << row.name;
            EXPECT_TRUE (knob->isScrollWheelEnabled()) << row.name;
        }
    }

    // 0.5 on an interval display is unison.
    e.harmony1NoteKnob_->setValue (e.harmony1NoteKnob_->getDoubleClickReturnValue(), juce::sendNotificationSync);
    // Index 8 is the middle of 0..16.
    EXPECT_EQ (choiceIndex (Table::harmony1Note), 8);
}

TEST_F (EditorWindowTest, StepButtonsMoveOneIndexAndStopAtTheEndsWithoutNotifying)
{
    auto& e = openEditor();

    struct Case
    {
        int buttonControl;
        int startIndex;
        int expectedIndex;
    };
    // Going up means a lower index (5 becomes 4) and going down a higher one. Presses at the ends
    // (0 and 17 for scale, 0 and 16 for intervals) must change nothing.
    const Case cases[] = {
        { Table::scaleUpButton, 5, 4 },   { Table::scaleDownButton, 5, 6 },
        { Table::scaleUpButton, 0, 0 },   { Table::scaleDownButton, 17, 17 },
        { Table::harmony1NoteIncButton, 8, 9 }, { Table::harmony1NoteDecButton, 8, 7 },
        { Table::harmony1NoteIncButton, 16, 16 }, { Table::harmony1NoteDecButton, 0, 0 },
        { Table::harmony2NoteIncButton, 15, 16 }, { Table::harmony2NoteDecButton, 1, 0 },
        { Table::harmony2NoteIncButton, 16, 16 }, { Table::harmony2NoteDecButton, 0, 0 },
    };

    for (const auto& c : cases)
    {
        const auto& row = Table::control (c.buttonControl);
        // Assigning to the choice parameter sets the index and notifies the host. The tick then
        // syncs the editor, and the reset drops that notification, so only the click is counted.
        dynamic_cast<juce::AudioParameterChoice&> (parameter (row.parameter)) = c.startIndex;
        e.timerCallback();
        host.reset();

        click (button (c.buttonControl));

        EXPECT_EQ (choiceIndex (row.parameter), c.expectedIndex) << row.name << " from " << c.startIndex;
        // A press at an end writes nothing at all.
        EXPECT_EQ (host.total(), c.startIndex == c.expectedIndex ? 0 : 1) << row.name << " from " << c.startIndex;
    }
}

TEST_F (EditorWindowTest, KeyShortcutButtonsSelectTheirKey)
{
    auto& e = openEditor();

    for (int key = 0; key < Table::numKeys; ++key)
    {
        // Starts each key on a different key; the modulo wraps the last key back to 0.
        dynamic_cast<juce::AudioParameterChoice&> (parameter (Table::key)) = (key + 1) % Table::numKeys;
        host.reset();
        click (*e.getKeyShortcutButton (key));
        EXPECT_EQ (choiceIndex (Table::key), key);
        EXPECT_EQ (host.total(), 1);

        host.reset();
        click (*e.getKeyShortcutButton (key));
        // A second press on the key that is already selected must not notify the host.
        EXPECT_EQ (host.total(), 0) << "the current key's button changes nothing";
    }
}

TEST_F (EditorWindowTest, FootswitchAndSettingsTogglesWriteTheirSwitches)
{
    auto& e = openEditor();

    click (*e.onSwitch_);
    // The bypass switch starts on (0.5 or above); the first press turns it off.
    EXPECT_LT (parameter (Table::onBypass).getValue(), 0.5f);
    click (*e.onSwitch_);
    EXPECT_GE (parameter (Table::onBypass).getValue(), 0.5f);

    struct Case
    {
        int settingControl;
        int parameterIndex;
    };
    for (const auto& c : { Case { Table::lowpassDryInToggle, Table::lowpassDryIn }, Case { Table::linkOnToggle, Table::linkOn } })
    {
        auto& toggle = *dynamic_cast<juce::Button*> (e.getSettingControl (c.settingControl));
        const auto before = parameter (c.parameterIndex).getValue() >= 0.5f;
        // The state is flipped silently and onClick is called directly, without the posted click;
        // the handler is expected to read the new toggle state.
        toggle.setToggleState (! before, juce::dontSendNotification);
        toggle.onClick();
        EXPECT_EQ (parameter (c.parameterIndex).getValue() >= 0.5f, ! before);
    }
}

TEST_F (EditorWindowTest, SettingsKnobsWriteTheirParameters)
{
    auto& e = openEditor();

    for (int i = 0; i < Table::numSettingControls; ++i)
    {
        const auto& row = Table::settingControls[(size_t) i];
        if (auto* knob = dynamic_cast<juce::Slider*> (e.getSettingControl (i)))
        {
            host.reset();
            // Each settings slider writes its 0..1 value straight through, with one notification
            // on its own parameter.
            knob->setValue (0.2, juce::sendNotificationSync);
            EXPECT_NEAR (parameter (row.parameter).getValue(), 0.2f, 1.0e-5f) << "setting " << i;
            EXPECT_EQ (host.perParameter[(size_t) row.parameter].load(), 1) << "setting " << i;
        }
    }
}

TEST_F (EditorWindowTest, GearButtonShowsAndHidesTheSettingsPanel)
{
    auto& e = openEditor();

    // Each press flips processor.showSettings and the panel's visibility together.
    click (*e.topPanel_->gearButton_);
    EXPECT_TRUE (processor.showSettings.load());
    EXPECT_TRUE (e.settingPanel_->isVisible());

    click (*e.topPanel_->gearButton_);
    EXPECT_FALSE (processor.showSettings.load());
    EXPECT_FALSE (e.settingPanel_->isVisible());
}

TEST_F (EditorWindowTest, HostAutomationFromAnotherThreadShowsWithinOneTickWithoutWriteBack)
{
    auto& e = openEditor();
    e.stopTimer();

    // Host automation coming from another thread. The join guarantees all four writes are done
    // before the tick, and the reset then drops their notifications.
    std::thread automation ([this]
    {
        parameter (Table::dryLevel).setValueNotifyingHost (0.9f);
        parameter (Table::harmony1Note).setValueNotifyingHost (parameter (Table::harmony1Note).convertTo0to1 (3.0f));
        parameter (Table::lowpassDryIn).setValueNotifyingHost (1.0f);
        parameter (Table::referenceFrequency).setValueNotifyingHost (0.75f);
    });
    automation.join();
    host.reset();

    e.timerCallback();

    EXPECT_NEAR (e.dryLevelKnob_->getValue(), 0.9, 1.0e-6);
    EXPECT_EQ (e.harmony1NoteKnob_->getCurrentIndex(), 3);
    EXPECT_TRUE (dynamic_cast<juce::Button*> (e.getSettingControl (Table::lowpassDryInToggle))->getToggleState());
    EXPECT_NEAR (dynamic_cast<juce::Slider*> (e.getSettingControl (Table::referenceFrequencyKnob))->getValue(), 0.75, 1.0e-6);
    EXPECT_EQ (host.total(), 0) << "the refresh must not write anything back";
    // The tick clears the processor's refresh flag once it has applied the values.
    EXPECT_FALSE (processor.needsControlRefresh.load());
}

TEST_F (EditorWindowTest, FlagsAreTakenOncePerTick)
{
    auto& e = openEditor();
    e.stopTimer();

    // This write raises the refresh flag, so the next tick copies the parameter to the knob.
    parameter (Table::level).setValueNotifyingHost (0.1f);
    e.timerCallback();
    EXPECT_NEAR (e.levelKnob_->getValue(), 0.1, 1.0e-6);

    // Nothing raised since: a control moved by hand stays where it is.
    e.levelKnob_->setValue (0.7, juce::dontSendNotification);
    e.timerCallback();
    EXPECT_NEAR (e.levelKnob_->getValue(), 0.7, 1.0e-6);

    // Raising the flag by hand makes the next tick copy every parameter again, which undoes the
    // hand-set 0.7.
    processor.needsControlRefresh = true;
    e.timerCallback();
    EXPECT_NEAR (e.levelKnob_->getValue(), 0.1, 1.0e-6);
}

TEST_F (EditorWindowTest, HostProgramChangeRefreshesEveryControlWithinOneTick)
{
    auto& e = openEditor();
    e.stopTimer();

    parameter (Table::dryLevel).setValueNotifyingHost (0.2f);
    parameter (Table::scale).setValueNotifyingHost (parameter (Table::scale).convertTo0to1 (7.0f));
    // Program 1 still holds the defaults (dry level 0.38, scale 0). Going back to program 0 must
    // show the 0.2 and the scale 7 set before the switch, within one tick, with no write-back.
    processor.setCurrentProgram (1);
    e.timerCallback();

    EXPECT_NEAR (e.dryLevelKnob_->getValue(), 0.38, 1.0e-6);
    EXPECT_EQ (e.scaleKnob_->getCurrentIndex(), 0);

    processor.setCurrentProgram (0);
    host.reset();
    e.timerCallback();

    EXPECT_NEAR (e.dryLevelKnob_->getValue(), 0.2, 1.0e-6);
    EXPECT_EQ (e.scaleKnob_->getCurrentIndex(), 7);
    EXPECT_EQ (host.total(), 0);
}

TEST_F (EditorWindowTest, HostProgramChangeShowsThePresetNameAndCopyDirectionWithinOneTick)
{
    // Two presets on disk; program 1 is on page B, whose preset is the second one.
    const auto folder = Editor::getUserPresetFolder();
    folder.getChildFile ("Group").createDirectory();
    folder.getChildFile ("Group/First.pcxq").replaceWithText ("<zorvanPatch/>");
    folder.getChildFile ("Group/Second.pcxq").replaceWithText ("<zorvanPatch/>");
    {
        // presetPath is indexed by page, 0 for A and 1 for B; these writes take the processor's
        // program lock.
        const juce::ScopedLock lock (processor.programLock);
        processor.programs[0].presetPath[0] = folder.getChildFile ("Group/First.pcxq").getFullPathName();
        processor.programs[1].presetPath[1] = folder.getChildFile ("Group/Second.pcxq").getFullPathName();
    }
    processor.programs[1].activeChannel = 1;

    auto& e = openEditor();
    e.stopTimer();
    // Rebuilds the list from the files on disk; the raised preset flag then makes the tick show
    // the name of program 0's page A preset.
    e.topPanel_->presetList_->refreshPresetList();
    processor.needsPresetRefresh = true;
    e.timerCallback();
    EXPECT_EQ (e.topPanel_->presetList_->comboBox_->getText(), "First");
    EXPECT_FALSE (e.topPanel_->pageSelector_->copyButton_->getToggleState()) << "page A copies to the right";

    processor.setCurrentProgram (1);
    e.timerCallback();

    EXPECT_EQ (e.topPanel_->presetList_->comboBox_->getText(), "Second");
    EXPECT_TRUE (e.topPanel_->pageSelector_->copyButton_->getToggleState()) << "page B copies to the left";
}

TEST_F (EditorWindowTest, ClosingWritesTheSettingsFile)
{
    // Sets the sizes to store through the editor's fields; closing must save them to the settings
    // file.
    openEditor().defaultWidth = 750;
    editor->defaultHeight = 919;
    closeEditor();

    const auto stored = PluginPropertiesFile (settingsFile()).load();
    EXPECT_EQ (stored.defaultWidth, 750);
    EXPECT_EQ (stored.defaultHeight, 919);
}

TEST_F (EditorWindowTest, FirstRunCopyIsRecordedBeforeTheEditorCloses)
{
    // Puts a one-file shipped set in place, so opening the editor copies it into the user folder.
    const auto shipped = Editor::getShippedPresetSet (Zorvan::ProductInfo::shippedPresetSetName());
    shipped.getChildFile ("Group").createDirectory();
    shipped.getChildFile ("Group/One.pcxq").replaceWithText ("factory");

    openEditor();

    EXPECT_EQ (Editor::getUserPresetFolder().getChildFile ("Group/One.pcxq").loadFileAsString(), "factory");
    // The copied flag must already be on disk while the editor is still open.
    EXPECT_TRUE (PluginPropertiesFile (settingsFile()).load().v100Copied)
        << "a host that ends now must not make the next editor copy again";
}

TEST_F (EditorWindowTest, FirstRunWithTheBuiltPresetSetListsItAndShowsTheDefaultProgramsPreset)
{
    const auto setName = Zorvan::ProductInfo::shippedPresetSetName();
    // The presets produced by the build; the ASSERT stops the test if they are missing, instead of
    // failing on later checks.
    const auto built = juce::File (CORVANTHIL_BINARY_DIR).getChildFile ("presets").getChildFile (setName);
    ASSERT_TRUE (built.isDirectory()) << built.getFullPathName();
    ASSERT_TRUE (built.copyDirectoryTo (Editor::getShippedPresetSet (setName)));

    auto& list = *openEditor().topPanel_->presetList_;

    // One list entry per .pcxq file in the set, subfolders included.
    EXPECT_EQ (list.comboBox_->getNumItems(), built.findChildFiles (juce::File::findFiles, true, "*.pcxq").size());
    // The default program's preset exists now, unmodified: no "*", and
    // "Save Preset" would overwrite the file it loaded from.
    EXPECT_EQ (list.comboBox_->getText(), "C Maj +3rd +1 Oct Up");
    EXPECT_TRUE (PavloreCorvanthilAudioProcessor::resolvePresetPath (processor.programs[0].presetPath[0]).existsAsFile());
}

TEST_F (EditorWindowTest, FirstRunFallsBackToTheAllSetOnlyWithoutAUserFolder)
{
    // Only the "All" set exists here: its files are copied into the user folder, but the copied
    // flag stays false.
    const auto all = Editor::getShippedPresetSet ("All");
    all.getChildFile ("Group").createDirectory();
    all.getChildFile ("Group/Any.pcxq").replaceWithText ("all");

    openEditor();
    closeEditor();

    EXPECT_TRUE (Editor::getUserPresetFolder().getChildFile ("Group/Any.pcxq").existsAsFile());
    EXPECT_FALSE (PluginPropertiesFile (settingsFile()).load().v100Copied);
}

TEST_F (EditorWindowTest, ClosingEditorKeepsAnotherInstancesCopiedRecord)
{
    openEditor();                                   // opened with nothing to copy
    // Saves width, height and the copied flag as true while this editor is still open; closing
    // must keep that flag true rather than write this editor's false over it.
    PluginPropertiesFile (settingsFile()).save ({ 530, 650, true }); // another instance installed meanwhile
    closeEditor();

    EXPECT_TRUE (PluginPropertiesFile (settingsFile()).load().v100Copied);
}

TEST_F (EditorWindowTest, TheEditorIsTheModuleWideDefaultLook)
{
    auto& e = openEditor();
    // The editor's look is the default look for the whole module. Knobs that show a value popup
    // use PopupDisplayFont2xLaf, which the scale knob does not.
    EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), &e.getLookAndFeel());
    EXPECT_EQ (&e.dryLevelKnob_->getLookAndFeel(), dynamic_cast<Editor::PopupDisplayFont2xLaf*> (&e.dryLevelKnob_->getLookAndFeel()));
    EXPECT_NE (dynamic_cast<Editor::PopupDisplayFont2xLaf*> (&e.keyKnob_->getLookAndFeel()), nullptr);
    EXPECT_EQ (dynamic_cast<Editor::PopupDisplayFont2xLaf*> (&e.scaleKnob_->getLookAndFeel()), nullptr);
}
} // namespace
