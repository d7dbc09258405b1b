/*
 * Builds a device-type box, a MIDI input list with an optional Bluetooth button, and a MIDI output
 * box, according to the constructor flags. Each manager change message and a one-second timer run
 * refreshControls. It rebuilds the AudioDeviceSettingsPanel when the current device type has
 * changed, reloads the MIDI lists and lays everything out again. The user's choices go back to the
 * manager through applyDeviceTypeChoice and applyMidiOutputChoice. resized stacks the children
 * down one column and sets this component's height to fit them.
 */
#include "ui_kit/AudioDeviceSelectorComponent.h"

#include "ui_kit/AudioDeviceSettingsPanel.h"
#include "ui_kit/MidiInputSelectorComponentListBox.h"

#include <juce_audio_utils/juce_audio_utils.h>

namespace Zorvan
{
namespace
{
constexpr int refreshIntervalMs = 1000;
constexpr int bluetoothButtonHeight = 24;
} // namespace

AudioDeviceSelectorComponent::AudioDeviceSelectorComponent (juce::AudioDeviceManager& deviceManager,
                                                            int minInputs, int maxInputs,
                                                            int minOutputs, int maxOutputs,
                                                            bool showMidiInputOptions, bool showMidiOutputSelector,
                                                            bool showChannelsAsStereoPairs,
                                                            bool hideAdvancedOptionsWithButton)
    : manager (deviceManager),
      minOutputChannels (juce::jmax (0, minOutputs)),
      maxOutputChannels (juce::jmax (minOutputChannels, maxOutputs)),
      minInputChannels (juce::jmax (0, minInputs)),
      maxInputChannels (juce::jmax (minInputChannels, maxInputs)),
      showStereoPairs (showChannelsAsStereoPairs),
      hideAdvancedOptions (hideAdvancedOptionsWithButton)
{
    const auto& types = manager.getAvailableDeviceTypes();

    // With a single type there is no box, and refreshControls uses type index 0.
    if (types.size() > 1)
    {
        deviceTypeBox = std::make_unique<juce::ComboBox>();
        for (int i = 0; i < types.size(); ++i)
            deviceTypeBox->addItem (types.getUnchecked (i)->getTypeName(), i + 1);

        addAndMakeVisible (*deviceTypeBox);
        deviceTypeBox->onChange = [this] { applyDeviceTypeChoice(); };

        deviceTypeLabel = std::make_unique<juce::Label> (juce::String(), juce::translate ("Audio device type"));
        deviceTypeLabel->setJustificationType (juce::Justification::centredRight);
        deviceTypeLabel->attachToComponent (deviceTypeBox.get(), true);
    }

    if (showMidiInputOptions)
    {
        midiInputList = std::make_unique<MidiInputSelectorComponentListBox> (
            manager, "(" + juce::translate ("No MIDI inputs available") + ")");
        addAndMakeVisible (*midiInputList);

        midiInputLabel = std::make_unique<juce::Label> (juce::String(), juce::translate ("MIDI inputs"));
        midiInputLabel->setJustificationType (juce::Justification::topRight);
        midiInputLabel->attachToComponent (midiInputList.get(), true);

        // The button is made only where the platform offers Bluetooth MIDI pairing.
        if (juce::BluetoothMidiDevicePairingDialogue::isAvailable())
        {
            bluetoothButton = std::make_unique<juce::TextButton> (juce::translate ("Bluetooth MIDI"),
                                                                  juce::translate ("Scan for bluetooth MIDI devices"));
            addAndMakeVisible (*bluetoothButton);
            bluetoothButton->onClick = [this] { openBluetoothPairing(); };
        }
    }

    if (showMidiOutputSelector)
    {
        midiOutputBox = std::make_unique<juce::ComboBox>();
        addAndMakeVisible (*midiOutputBox);
        midiOutputBox->onChange = [this] { applyMidiOutputChoice(); };

        midiOutputLabel = std::make_unique<juce::Label> ("lm", juce::translate ("MIDI Output"));
        midiOutputLabel->attachToComponent (midiOutputBox.get(), true);
    }

    // Registered before the first refresh; the destructor removes it again, since the manager
    // outlives this component.
    manager.addChangeListener (this);
    // The first refresh builds the settings panel and gives this component its height.
    refreshControls();
    startTimer (refreshIntervalMs);
}

AudioDeviceSelectorComponent::~AudioDeviceSelectorComponent()
{
    manager.removeChangeListener (this);
    stopTimer();
}

void AudioDeviceSelectorComponent::setControlHeight (int newHeight)
{
    controlHeight = newHeight;
    resized();
}

void AudioDeviceSelectorComponent::refreshControls()
{
    if (deviceTypeBox != nullptr)
        deviceTypeBox->setText (manager.getCurrentAudioDeviceType(), juce::dontSendNotification);

    // The panel is rebuilt only when there is none yet or the type name has changed. Changes
    // within a type reach the panel through its own change listener.
    if (settingsPanel == nullptr || settingsPanelType != manager.getCurrentAudioDeviceType())
    {
        settingsPanelType = manager.getCurrentAudioDeviceType();
        settingsPanel.reset();

        // setText has just selected the type's item. If no item matches, the id is 0, the index is
        // -1, and OwnedArray's [] returns nullptr, so no panel is made.
        const int typeIndex = deviceTypeBox != nullptr ? deviceTypeBox->getSelectedId() - 1 : 0;
        if (auto* type = manager.getAvailableDeviceTypes()[typeIndex])
        {
            DeviceSetupLimits limits;
            limits.manager = &manager;
            limits.minInputChannels = minInputChannels;
            limits.maxInputChannels = maxInputChannels;
            limits.minOutputChannels = minOutputChannels;
            limits.maxOutputChannels = maxOutputChannels;
            limits.useStereoPairs = showStereoPairs;

            auto panel = std::make_unique<AudioDeviceSettingsPanel> (*type, limits, hideAdvancedOptions);
            // Added as a child before its refreshControls runs, so the panel's resized can find
            // this selector for the control height.
            addAndMakeVisible (*panel);
            panel->refreshControls();
            settingsPanel = std::move (panel);
        }
    }

    if (midiInputList != nullptr)
    {
        midiInputList->reloadInputs();
        midiInputList->updateContent();
        midiInputList->repaint();
    }

    if (midiOutputBox != nullptr)
    {
        // Silently: a change message here would reach applyMidiOutputChoice
        // with no item selected and reset the default MIDI output.
        midiOutputBox->clear (juce::dontSendNotification);
        midiOutputs = juce::MidiOutput::getAvailableDevices();

        // "None" has id -1 and the devices have ids from 1 upward. If no identifier matches the
        // default, nothing is selected (id 0).
        midiOutputBox->addItem (AudioDeviceSettingsPanel::noDeviceText(), -1);
        midiOutputBox->addSeparator();

        const auto defaultOutput = manager.getDefaultMidiOutputIdentifier();
        for (int i = 0; i < midiOutputs.size(); ++i)
        {
            midiOutputBox->addItem (midiOutputs.getReference (i).name, i + 1);
            // The non-empty check keeps a device with an empty identifier from matching "no
            // default".
            if (defaultOutput.isNotEmpty() && midiOutputs.getReference (i).identifier == defaultOutput)
                midiOutputBox->setSelectedId (i + 1, juce::dontSendNotification);
        }
    }

    resized();
}

void AudioDeviceSelectorComponent::applyDeviceTypeChoice()
{
    // Nothing selected gives index -1, and [] then returns nullptr, so nothing happens.
    if (auto* type = manager.getAvailableDeviceTypes()[deviceTypeBox->getSelectedId() - 1])
    {
        // The old panel listens to the manager, so it is dropped before the type switch sends its
        // change message.
        settingsPanel.reset();
        manager.setCurrentAudioDeviceType (type->getTypeName(), true);
        refreshControls(); // the type may not have changed, and then no change message comes
    }
}

void AudioDeviceSelectorComponent::applyMidiOutputChoice()
{
    const int selectedId = midiOutputBox->getSelectedId();

    // Id 0 means nothing is selected: not a choice the user made.
    if (selectedId == 0)
        return;

    // The "none" item, or any id outside the stored list, clears the default output by passing an
    // empty identifier.
    if (selectedId == -1 || ! juce::isPositiveAndBelow (selectedId - 1, midiOutputs.size()))
        manager.setDefaultMidiOutputDevice ({});
    else
        manager.setDefaultMidiOutputDevice (midiOutputs.getReference (selectedId - 1).identifier);
}

void AudioDeviceSelectorComponent::openBluetoothPairing()
{
    // The request's callback does nothing. The dialog opens only if the second check already finds
    // the permission granted, so a grant that arrives later needs another click.
    if (! juce::RuntimePermissions::isGranted (juce::RuntimePermissions::bluetoothMidi))
        juce::RuntimePermissions::request (juce::RuntimePermissions::bluetoothMidi, [] (bool) {});

    if (juce::RuntimePermissions::isGranted (juce::RuntimePermissions::bluetoothMidi))
        juce::BluetoothMidiDevicePairingDialogue::open();
}

void AudioDeviceSelectorComponent::resized()
{
    // A column starting 15 px down at 35% of the width and 60% wide, with a height of 3000 so it
    // never runs out. Each control takes a slice off its top, and the column's final top edge
    // becomes this component's height.
    juce::Rectangle<int> r (proportionOfWidth (0.35f), 15, proportionOfWidth (0.6f), 3000);
    // For example, a control height of 24 gives a 6 px gap.
    const int space = controlHeight / 4;

    if (deviceTypeBox != nullptr)
    {
        deviceTypeBox->setBounds (r.removeFromTop (controlHeight));
        r.removeFromTop (3 * space);
    }

    if (settingsPanel != nullptr)
    {
        // The panel lays itself out first so its height is current before a slice of that size is
        // taken for it. The slice spans the full width, so the panel's own column lines up with
        // this one.
        settingsPanel->resized();
        settingsPanel->setBounds (r.removeFromTop (settingsPanel->getHeight()).withX (0).withWidth (getWidth()));
        r.removeFromTop (space);
    }

    if (midiInputList != nullptr)
    {
        midiInputList->setRowHeight (juce::jmin (22, controlHeight));
        // At most 8 control heights, and no more than what is left above the gap and one more
        // control.
        const int preferred = juce::jmin (8 * controlHeight, getHeight() - r.getY() - space - controlHeight);
        midiInputList->setBounds (r.removeFromTop (midiInputList->fittingHeight (preferred)));
        r.removeFromTop (space);
    }

    if (bluetoothButton != nullptr)
    {
        bluetoothButton->setBounds (r.removeFromTop (bluetoothButtonHeight));
        r.removeFromTop (space);
    }

    if (midiOutputBox != nullptr)
        midiOutputBox->setBounds (r.removeFromTop (controlHeight));

    // Leaves one control height of margin below the last control.
    r.removeFromTop (controlHeight);
    // If this changes the size, resized runs again and reaches the same height.
    setSize (getWidth(), r.getY());
}
} // namespace Zorvan
