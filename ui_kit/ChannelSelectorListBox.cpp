/*
 * Caches the current device's channel names, folded into pair names when stereo pairs are on, and
 * acts as its own ListBox model over them. Tick states are not stored here: painting reads the
 * manager's current setup, and a toggle edits a copy of that setup and writes it back. The names
 * stay as read until refreshItems runs again.
 */
#include "ui_kit/ChannelSelectorListBox.h"

#include "ui_kit/DeviceListRow.h"

namespace Zorvan
{
namespace
{
constexpr int maxChannels = 256;
}

AudioDeviceSettingsPanel::ChannelSelectorListBox::ChannelSelectorListBox (const DeviceSetupLimits& setupLimits,
                                                                          ChannelKind channelKind,
                                                                          const juce::String& emptyText)
    : juce::ListBox ({}, nullptr),
      limits (setupLimits),
      kind (channelKind),
      noItemsText (emptyText)
{
    refreshItems();
    setModel (this);
    setOutlineThickness (1);
}

AudioDeviceSettingsPanel::ChannelSelectorListBox::~ChannelSelectorListBox()
{
    setModel (nullptr);
}

void AudioDeviceSettingsPanel::ChannelSelectorListBox::refreshItems()
{
    // With no manager or no open device the list stays empty and shows its note.
    rowNames.clear();

    if (auto* device = limits.manager != nullptr ? limits.manager->getCurrentAudioDevice() : nullptr)
    {
        rowNames = kind == ChannelKind::input ? device->getInputChannelNames() : device->getOutputChannelNames();

        if (limits.useStereoPairs)
        {
            juce::StringArray pairs;
            // An odd last channel keeps a row of its own: L, R, C give L + R and C.
            for (int i = 0; i < rowNames.size(); i += 2)
                pairs.add (i + 1 < rowNames.size() ? pairName (rowNames[i], rowNames[i + 1]) : rowNames[i].trim());
            rowNames = pairs;
        }
    }

    updateContent();
    repaint();
}

int AudioDeviceSettingsPanel::ChannelSelectorListBox::fittingHeight (int preferredHeight) const
{
    const int height = getRowHeight();
    // The number of names is held between 2 and what fits the preferred height. With 24-pixel rows
    // and a preferred 100, six names give 4 rows, 98 pixels with the constructor's outline of 1.
    const int rows = juce::jlimit (2, juce::jmax (2, preferredHeight / height), rowNames.size());
    return rows * height + 2 * getOutlineThickness();
}

juce::String AudioDeviceSettingsPanel::ChannelSelectorListBox::pairName (const juce::String& first,
                                                                         const juce::String& second)
{
    juce::String common;
    // Keeps the longest case-insensitive prefix shorter than the first name, then cuts it back to
    // end at whitespace. Out L and Out R give Out L + R, while Ch and Ch share only C, which is
    // cut away, giving Ch + Ch.
    for (int j = 0; j < first.length(); ++j)
        if (first.substring (0, j).equalsIgnoreCase (second.substring (0, j)))
            common = first.substring (0, j);

    while (common.isNotEmpty() && ! juce::CharacterFunctions::isWhitespace (common.getLastCharacter()))
        common = common.dropLastCharacters (1);

    return first.trim() + " + " + second.substring (common.length()).trim();
}

void AudioDeviceSettingsPanel::ChannelSelectorListBox::toggleChannelBit (juce::BigInteger& bits, int index,
                                                                         int minimum, int maximum)
{
    const int numOn = bits.countNumberOfSetBits();

    if (bits[index])
    {
        if (numOn > minimum)
            bits.setBit (index, false);
        return;
    }

    // With stereo pairs a maximum of one channel halves to no pair at all:
    // nothing may be switched on, and nothing is switched off to make room.
    if (maximum <= 0)
        return;

    if (numOn >= maximum)
    {
        // With bits 2 and 5 on and a maximum of 2, switching on 7 clears 2, giving 5 and 7, while
        // switching on 0 clears 5, giving 0 and 2.
        const int lowestOn = bits.findNextSetBit (0);
        bits.clearBit (index > lowestOn ? lowestOn : bits.getHighestBit());
    }

    bits.setBit (index, true);
}

bool AudioDeviceSettingsPanel::ChannelSelectorListBox::isRowEnabled (int row) const
{
    if (limits.manager == nullptr || ! juce::isPositiveAndBelow (row, rowNames.size()))
        return false;

    const auto setup = limits.manager->getAudioDeviceSetup();
    const auto& channels = kind == ChannelKind::input ? setup.inputChannels : setup.outputChannels;
    // In pair mode row r stands for channels 2r and 2r+1, ticked when either is on.
    return limits.useStereoPairs ? (channels[row * 2] || channels[row * 2 + 1]) : channels[row];
}

void AudioDeviceSettingsPanel::ChannelSelectorListBox::toggleRow (int row)
{
    if (limits.manager == nullptr || ! juce::isPositiveAndBelow (row, rowNames.size()))
        return;

    // Edits a copy of the setup and turns off the default-channels flag for this direction, so the
    // mask set here is the one applied.
    auto setup = limits.manager->getAudioDeviceSetup();
    const bool input = kind == ChannelKind::input;
    auto& channels = input ? setup.inputChannels : setup.outputChannels;
    (input ? setup.useDefaultInputChannels : setup.useDefaultOutputChannels) = false;
    const int minimum = input ? limits.minInputChannels : limits.minOutputChannels;
    const int maximum = input ? limits.maxInputChannels : limits.maxOutputChannels;

    if (limits.useStereoPairs)
    {
        juce::BigInteger pairs;
        for (int i = 0; i < maxChannels; i += 2)
            pairs.setBit (i / 2, channels[i] || channels[i + 1]);

        // Integer division halves the limits for pairs: a minimum of 1 becomes 0 pairs and a
        // maximum of 3 becomes 1 pair.
        toggleChannelBit (pairs, row, minimum / 2, maximum / 2);

        // Each pair bit is written back to both of its channels, so a pair with only one channel
        // on becomes fully on after any toggle.
        for (int i = 0; i < maxChannels; ++i)
            channels.setBit (i, pairs[i / 2]);
    }
    else
    {
        toggleChannelBit (channels, row, minimum, maximum);
    }

    limits.manager->setAudioDeviceSetup (setup, true);
}

void AudioDeviceSettingsPanel::ChannelSelectorListBox::paintListBoxItem (int row, juce::Graphics& g,
                                                                         int width, int height, bool)
{
    if (! juce::isPositiveAndBelow (row, rowNames.size()))
        return;

    g.fillAll (findColour (juce::ListBox::backgroundColourId));
    DeviceListRow::paint (g, *this, rowNames[row], width, height, isRowEnabled (row));
}

void AudioDeviceSettingsPanel::ChannelSelectorListBox::listBoxItemClicked (int row, const juce::MouseEvent& e)
{
    selectRow (row);
    // A click selects the row but toggles only inside the tick column; on the name, a double click
    // or return toggles instead.
    if (e.x < DeviceListRow::tickColumnEdge (*this))
        toggleRow (row);
}

void AudioDeviceSettingsPanel::ChannelSelectorListBox::listBoxItemDoubleClicked (int row, const juce::MouseEvent&)
{
    toggleRow (row);
}

void AudioDeviceSettingsPanel::ChannelSelectorListBox::returnKeyPressed (int row)
{
    toggleRow (row);
}

void AudioDeviceSettingsPanel::ChannelSelectorListBox::paintOverChildren (juce::Graphics& g)
{
    juce::ListBox::paintOverChildren (g);
    if (rowNames.isEmpty())
        DeviceListRow::paintNoItemsText (g, *this, noItemsText);
}
} // namespace Zorvan
