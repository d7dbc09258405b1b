// The device selector around its panel, on fake device types: the type box
// and rebuilding the panel per type, clamped channel limits, the MIDI boxes
// on a machine without MIDI, and the column layout.

#include "KitTestSupport.h"
#include "ui_kit/gallery/FakeAudioDevice.h"

#include "ui_kit/AudioDeviceSelectorComponent.h"
#include "ui_kit/AudioDeviceSettingsPanel.h"
#include "ui_kit/MidiInputSelectorComponentListBox.h"

#include <gtest/gtest.h>

using Zorvan::AudioDeviceSelectorComponent;
using Zorvan::AudioDeviceSettingsPanel;

namespace
{
// A second device type, "Other Audio", holding one device "Bus" with three outputs, no inputs and
// only the 96000 Hz rate, so switching to it visibly changes which controls the panel builds.
FakeAudio::TypeSpec secondType()
{
    FakeAudio::DeviceSpec d;
    d.name = "Bus";
    d.outputChannelNames = { "Main L", "Main R", "Aux" };
    d.sampleRates = { 96000.0 };
    return { "Other Audio", { d }, false };
}

// Synthesises a left-button mouse event at (x, 5) in `c`'s coordinates, with `c` as both event and
// originating component and a click count of 1, for calling list-box click handlers directly.
juce::MouseEvent clickAt (juce::Component& c, float x)
{
    const auto now = juce::Time::getCurrentTime();
    const juce::Point<float> position (x, 5.0f);
    return { juce::Desktop::getInstance().getMainMouseSource(), position, juce::ModifierKeys::leftButtonModifier,
             0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, now, position, now, 1, false };
}
} // namespace

TEST (AudioDeviceSelectorComponent, TypeBoxRebuildsThePanelForTheChosenType)
{
    juce::ScopedJuceInitialiser_GUI gui;
    auto manager = FakeAudio::makeOpenedManager ({ FakeAudio::studioType(), secondType() });
    // Both channel ranges are 0..2; each of the four flags is off.
    AudioDeviceSelectorComponent selector (*manager, 0, 2, 0, 2, false, false, false, false);
    selector.setSize (500, 400);

    auto* typeBox = selector.getDeviceTypeBox();
    ASSERT_NE (typeBox, nullptr);
    EXPECT_EQ (typeBox->getNumItems(), 2);
    // Items are listed in the order the types were given, so item index 1 is the second type.
    EXPECT_EQ (typeBox->getItemText (1), "Other Audio");
    EXPECT_EQ (typeBox->getText(), "Fake Audio");

    auto* firstPanel = dynamic_cast<AudioDeviceSettingsPanel*> (selector.getSettingsPanel());
    ASSERT_NE (firstPanel, nullptr);
    EXPECT_NE (firstPanel->getInputDeviceBox(), nullptr);
    // Type box, then three spaces, then the panel.
    EXPECT_EQ (firstPanel->getY(), 15 + 24 + 3 * 6);

    // Combo-box ids are 1-based, so id 2 is "Other Audio"; the synchronous notification switches
    // the manager and rebuilds the panel before the next line runs.
    typeBox->setSelectedId (2, juce::sendNotificationSync);
    EXPECT_EQ (manager->getCurrentAudioDeviceType(), "Other Audio");

    // Fetched again because choosing a type replaces the panel; `firstPanel` is not used after the
    // switch.
    auto* panel = dynamic_cast<AudioDeviceSettingsPanel*> (selector.getSettingsPanel());
    ASSERT_NE (panel, nullptr);
    // "Bus" has no input channels, so the rebuilt panel has no input device box.
    EXPECT_EQ (panel->getInputDeviceBox(), nullptr);
    ASSERT_NE (panel->getSampleRateBox(), nullptr);
    // The only rate the "Bus" device offers is selected and shown.
    EXPECT_EQ (panel->getSampleRateBox()->getText(), "96000 Hz");
}

TEST (AudioDeviceSelectorComponent, ChannelLimitsAreClampedToZeroMinimumMaximum)
{
    juce::ScopedJuceInitialiser_GUI gui;

    // `inputList` and `outputList` say whether the panel is expected to build a channel list for
    // that direction after clamping.
    struct Case { int minIn, maxIn, minOut, maxOut; bool inputList, outputList; };
    const Case cases[] = {
        { 0, 2, 0, 2, true, true },
        { -3, -1, 0, 2, false, true },   // no inputs at all
        { 0, 2, 5, 1, true, false },     // maximum raised to the minimum, more than the device has
        { -1, 1, -2, 1, true, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.minIn) + ".." + juce::String (c.maxIn) + " / "
                      + juce::String (c.minOut) + ".." + juce::String (c.maxOut));
        auto manager = FakeAudio::makeOpenedManager ({ FakeAudio::studioType() });
        AudioDeviceSelectorComponent selector (*manager, c.minIn, c.maxIn, c.minOut, c.maxOut, false, false, false, false);
        auto* panel = dynamic_cast<AudioDeviceSettingsPanel*> (selector.getSettingsPanel());
        ASSERT_NE (panel, nullptr);
        EXPECT_EQ (panel->getInputChannelList() != nullptr, c.inputList);
        EXPECT_EQ (panel->getOutputChannelList() != nullptr, c.outputList);
    }
}

TEST (AudioDeviceSelectorComponent, MidiBoxesWorkWithoutAnyMidiDevice)
{
    juce::ScopedJuceInitialiser_GUI gui;
    auto manager = FakeAudio::makeOpenedManager ({ FakeAudio::studioType() });
    AudioDeviceSelectorComponent selector (*manager, 0, 2, 0, 2, true, true, false, false);
    selector.setSize (500, 600);

    auto* midiInputs = selector.getMidiInputList();
    ASSERT_NE (midiInputs, nullptr);
    // The list mirrors whatever MIDI inputs the machine reports, possibly none.
    EXPECT_EQ (midiInputs->getInputs().size(), juce::MidiInput::getAvailableDevices().size());
    midiInputs->setRowHeight (22);
    // The height is at least two rows plus 2 pixels, e.g. 2 * 22 + 2 = 46 with no inputs.
    EXPECT_EQ (midiInputs->fittingHeight (500), juce::jmax (2, midiInputs->getInputs().size()) * 22 + 2);
    // A height limit of 10 still yields two full rows, 46, so the list never shrinks below two
    // rows.
    EXPECT_EQ (midiInputs->fittingHeight (10), 2 * 22 + 2);

    // Rows that do not exist toggle nothing.
    midiInputs->getModel()->listBoxItemClicked (midiInputs->getInputs().size(), clickAt (*midiInputs, 5.0f));
    midiInputs->toggleRow (-1);

    auto* midiOutput = selector.getMidiOutputBox();
    ASSERT_NE (midiOutput, nullptr);
    EXPECT_EQ (midiOutput->getItemText (0), "<< none >>");
    // The "none" item carries id -1.
    EXPECT_EQ (midiOutput->getItemId (0), -1);

    // Refreshing rebuilds the box silently: no change reaches the manager's
    // default MIDI output.
    int changes = 0;
    midiOutput->onChange = [&] { ++changes; };
    selector.refreshControls();
    // Pumps the message loop so that any asynchronous change callback would have run before the
    // count is checked.
    KitTest::pumpFor (100);
    EXPECT_EQ (changes, 0);

    // The column: MIDI inputs under the panel, the output box under them.
    EXPECT_LT (selector.getSettingsPanel()->getBottom(), midiInputs->getY());
    EXPECT_LT (midiInputs->getBottom(), midiOutput->getY());
    // The selector's height ends one control height below the MIDI output box.
    EXPECT_EQ (selector.getHeight(), midiOutput->getBottom() + selector.getControlHeight());
}

TEST (AudioDeviceSelectorComponent, ControlHeightSetsEveryRow)
{
    juce::ScopedJuceInitialiser_GUI gui;
    auto manager = FakeAudio::makeOpenedManager ({ FakeAudio::studioType() });
    AudioDeviceSelectorComponent selector (*manager, 0, 2, 0, 2, false, true, false, false);
    selector.setSize (500, 600);

    // The heights include a smaller one, 16, after 30, so shrinking is checked as well as growing.
    for (int height : { 24, 30, 16 })
    {
        selector.setControlHeight (height);
        // Fetched again at each height, since the panel may be rebuilt.
        auto* panel = dynamic_cast<AudioDeviceSettingsPanel*> (selector.getSettingsPanel());
        ASSERT_NE (panel, nullptr);
        EXPECT_EQ (selector.getControlHeight(), height);
        EXPECT_EQ (panel->getOutputDeviceBox()->getHeight(), height);
        EXPECT_EQ (panel->getSampleRateBox()->getHeight(), height);
        EXPECT_EQ (selector.getMidiOutputBox()->getHeight(), height);
    }
}

TEST (AudioDeviceSelectorComponent, ManagerWithoutDeviceTypesLeavesNoPanel)
{
    juce::ScopedJuceInitialiser_GUI gui;
    // A manager with no device types at all.
    FakeAudio::DeviceManager manager ({});
    AudioDeviceSelectorComponent selector (manager, 0, 2, 0, 2, true, true, true, true);
    selector.setSize (400, 300);
    EXPECT_EQ (selector.getSettingsPanel(), nullptr);
    EXPECT_EQ (selector.getDeviceTypeBox(), nullptr);
    // The selector still paints at its full 400-pixel width with no panel or type box in it.
    EXPECT_EQ (KitTest::snapshot (selector).getWidth(), 400);
}
