#pragma once

#include "ui_kit/DeviceSetupLimits.h"
#include "ui_kit/LookAndFeel.h"

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace Zorvan
{
/** The device section of the device selector, for one device type: input
    device with its level meter and input channels above the output device
    with its test button and output channels, then sample rate, buffer size
    and the device's control-panel and reset buttons. Controls appear and
    disappear with the device. Lays itself out only inside an
    AudioDeviceSelectorComponent, whose control height it uses. */
class AudioDeviceSettingsPanel : public juce::Component,
                                 private juce::ChangeListener
{
public:
    class ChannelSelectorListBox;

    /** A flat rounded button in semibold text, for the device buttons. */
    class TextButtonLookAndFeel : public Zorvan::LookAndFeel
    {
    public:
        void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                                   bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
        juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;
    };

    AudioDeviceSettingsPanel (juce::AudioIODeviceType&, const DeviceSetupLimits&, bool hideAdvancedOptionsWithButton);
    ~AudioDeviceSettingsPanel() override;

    void refreshControls();
    void refreshOutputDeviceBox();
    void refreshInputDeviceBox();
    void refreshControlPanelButton();
    void refreshResetButton();
    void refreshSampleRateBox (juce::AudioIODevice&);
    void refreshBufferSizeBox (juce::AudioIODevice&);
    void applyDeviceChoice (bool updateOutputDevice, bool updateInputDevice, bool updateSampleRate, bool updateBufferSize);

    void resized() override;

    /** Reports a device that failed to open; by default an alert window. */
    std::function<void (const juce::String& title, const juce::String& message)> reportError;

    // The controls, for owners and tests that look at them; each may be absent.
    juce::ComboBox* getOutputDeviceBox() const noexcept { return outputDeviceBox.get(); }
    juce::ComboBox* getInputDeviceBox() const noexcept { return inputDeviceBox.get(); }
    juce::ComboBox* getSampleRateBox() const noexcept { return sampleRateBox.get(); }
    juce::ComboBox* getBufferSizeBox() const noexcept { return bufferSizeBox.get(); }
    juce::TextButton* getTestToneButton() const noexcept { return testToneButton.get(); }
    juce::TextButton* getControlPanelButton() const noexcept { return controlPanelButton.get(); }
    juce::TextButton* getAdvancedSettingsButton() const noexcept { return advancedSettingsButton.get(); }
    juce::TextButton* getRestartButton() const noexcept { return restartButton.get(); }
    juce::Component* getInputMeter() const noexcept { return inputMeter.get(); }
    ChannelSelectorListBox* getInputChannelList() const noexcept { return inputChannelList.get(); }
    ChannelSelectorListBox* getOutputChannelList() const noexcept { return outputChannelList.get(); }

    /** "<< none >>", the item of no device. */
    static juce::String noDeviceText();

private:
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void switchAdvancedSettings();
    void openDeviceControlPanel();
    void restartDevice();
    void fillDeviceBox (juce::ComboBox&, bool inputs);
    void showOpenDevice (juce::ComboBox*, bool inputs);
    void refreshChannelList (std::unique_ptr<ChannelSelectorListBox>& list, std::unique_ptr<juce::Label>& label,
                             bool inputs, juce::AudioIODevice&);
    std::unique_ptr<juce::TextButton> makeDeviceButton (const juce::String& text, const juce::String& tooltip);
    std::unique_ptr<juce::Label> makeLabel (const juce::String& text, juce::Component& attachTo);
    /** Creates a sample-rate or buffer-size box with its label, or empties it. */
    void prepareSettingBox (std::unique_ptr<juce::ComboBox>& box, std::unique_ptr<juce::Label>& label,
                            const juce::String& labelText);

    juce::AudioIODeviceType& deviceType;
    const DeviceSetupLimits limits;
    // Before the buttons that use it, so it outlives them.
    TextButtonLookAndFeel buttonLookAndFeel;

    std::unique_ptr<juce::ComboBox> outputDeviceBox, inputDeviceBox, sampleRateBox, bufferSizeBox;
    std::unique_ptr<juce::Label> outputDeviceLabel, inputDeviceLabel, sampleRateLabel, bufferSizeLabel,
        inputChannelsLabel, outputChannelsLabel;
    std::unique_ptr<juce::TextButton> testToneButton;
    std::unique_ptr<juce::Component> inputMeter;
    std::unique_ptr<juce::TextButton> controlPanelButton, advancedSettingsButton, restartButton;
    std::unique_ptr<ChannelSelectorListBox> inputChannelList, outputChannelList;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AudioDeviceSettingsPanel)
};
} // namespace Zorvan
