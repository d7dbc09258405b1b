#pragma once

#include "ui_kit/AudioDeviceSettingsPanel.h"

namespace Zorvan
{
/** The list of a device's input or output channels (or stereo pairs of
    them), each with a tick box that switches it on and off within the
    channel limits. Its own model. */
class AudioDeviceSettingsPanel::ChannelSelectorListBox : public juce::ListBox,
                                                         private juce::ListBoxModel
{
public:
    enum class ChannelKind : int { input = 0, output = 1 };

    ChannelSelectorListBox (const DeviceSetupLimits&, ChannelKind, const juce::String& noItemsText);
    ~ChannelSelectorListBox() override;

    /** Reads the channel names of the current device again. */
    void refreshItems();
    int fittingHeight (int preferredHeight) const;
    const juce::StringArray& getRowNames() const noexcept { return rowNames; }
    bool isRowEnabled (int row) const;
    void toggleRow (int row);

    /** "Input 1" and "Input 2" give "Input 1 + 2"; the common part is only
        ever split after a space, so "Analog 11" and "Analog 12" give
        "Analog 11 + 12". */
    static juce::String pairName (const juce::String& first, const juce::String& second);

    /** Switches one bit, keeping the number of bits on within the limits:
        off only above the minimum; on after making room below the maximum,
        by switching off the lowest bit on when the index lies above it, else
        the highest. A maximum of 0 or less switches nothing on. */
    static void toggleChannelBit (juce::BigInteger& bits, int index, int minimum, int maximum);

    /** Over the rows' viewport, which is opaque whenever the list's
        background is. */
    void paintOverChildren (juce::Graphics&) override;

private:
    int getNumRows() override { return rowNames.size(); }
    void paintListBoxItem (int row, juce::Graphics&, int width, int height, bool rowIsSelected) override;
    void listBoxItemClicked (int row, const juce::MouseEvent&) override;
    void listBoxItemDoubleClicked (int row, const juce::MouseEvent&) override;
    void returnKeyPressed (int row) override;

    const DeviceSetupLimits limits;
    const ChannelKind kind;
    const juce::String noItemsText;
    juce::StringArray rowNames;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ChannelSelectorListBox)
};
} // namespace Zorvan
