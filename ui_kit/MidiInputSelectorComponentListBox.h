#pragma once

#include "ui_kit/AudioDeviceSelectorComponent.h"

namespace Zorvan
{
/** The list of MIDI inputs, each with a tick box that enables it in the
    device manager. Its own model. */
class AudioDeviceSelectorComponent::MidiInputSelectorComponentListBox : public juce::ListBox,
                                                                       private juce::ListBoxModel
{
public:
    MidiInputSelectorComponentListBox (juce::AudioDeviceManager&, const juce::String& noItemsText);
    ~MidiInputSelectorComponentListBox() override;

    void reloadInputs();
    int fittingHeight (int preferredHeight) const;
    const juce::Array<juce::MidiDeviceInfo>& getInputs() const noexcept { return inputs; }
    void toggleRow (int row);

    /** Over the rows' viewport, which is opaque whenever the list's
        background is. */
    void paintOverChildren (juce::Graphics&) override;

private:
    int getNumRows() override { return inputs.size(); }
    void paintListBoxItem (int row, juce::Graphics&, int width, int height, bool rowIsSelected) override;
    void listBoxItemClicked (int row, const juce::MouseEvent&) override;
    void listBoxItemDoubleClicked (int row, const juce::MouseEvent&) override;
    void returnKeyPressed (int row) override;

    juce::AudioDeviceManager& manager;
    const juce::String noItemsText;
    juce::Array<juce::MidiDeviceInfo> inputs;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MidiInputSelectorComponentListBox)
};
} // namespace Zorvan
