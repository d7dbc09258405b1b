#pragma once

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace Zorvan
{
/** Audio and MIDI device settings for a standalone build: device type,
    input and output devices and channels, sample rate and buffer size, test
    tone and the device's own control panel, MIDI inputs and a MIDI output.
    Edits the manager its owner gives it, which must outlive it. Follows the
    manager on every change message and once a second. */
class AudioDeviceSelectorComponent : public juce::Component,
                                     private juce::ChangeListener,
                                     private juce::Timer
{
public:
    class MidiInputSelectorComponentListBox;

    /** Limits are clamped so that 0 <= minimum <= maximum. */
    AudioDeviceSelectorComponent (juce::AudioDeviceManager&,
                                  int minInputChannels, int maxInputChannels,
                                  int minOutputChannels, int maxOutputChannels,
                                  bool showMidiInputOptions, bool showMidiOutputSelector,
                                  bool showChannelsAsStereoPairs, bool hideAdvancedOptionsWithButton);
    ~AudioDeviceSelectorComponent() override;

    void setControlHeight (int newHeight);
    int getControlHeight() const noexcept { return controlHeight; }

    MidiInputSelectorComponentListBox* getMidiInputList() const noexcept { return midiInputList.get(); }
    juce::ComboBox* getDeviceTypeBox() const noexcept { return deviceTypeBox.get(); }
    juce::ComboBox* getMidiOutputBox() const noexcept { return midiOutputBox.get(); }
    /** The device section, or nullptr when the manager offers no device type. */
    juce::Component* getSettingsPanel() const noexcept { return settingsPanel.get(); }

    void refreshControls();
    void resized() override;

private:
    void changeListenerCallback (juce::ChangeBroadcaster*) override { refreshControls(); }
    void timerCallback() override { refreshControls(); }
    void applyDeviceTypeChoice();
    void applyMidiOutputChoice();
    void openBluetoothPairing();

    juce::AudioDeviceManager& manager;
    std::unique_ptr<juce::ComboBox> deviceTypeBox;
    std::unique_ptr<juce::Label> deviceTypeLabel;
    std::unique_ptr<juce::Component> settingsPanel;
    juce::String settingsPanelType;
    int controlHeight = 24;
    int minOutputChannels, maxOutputChannels, minInputChannels, maxInputChannels;
    bool showStereoPairs;
    bool hideAdvancedOptions;
    juce::Array<juce::MidiDeviceInfo> midiOutputs;
    std::unique_ptr<MidiInputSelectorComponentListBox> midiInputList;
    std::unique_ptr<juce::ComboBox> midiOutputBox;
    std::unique_ptr<juce::Label> midiInputLabel, midiOutputLabel;
    std::unique_ptr<juce::TextButton> bluetoothButton;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AudioDeviceSelectorComponent)
};
} // namespace Zorvan
