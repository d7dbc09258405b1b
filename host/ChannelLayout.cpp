/*
 * Maps channel counts to the sets a host offers and builds a one-input, one-output bus layout from
 * a ChannelLayout. It also holds the fixed layouts that describe probes and the names the command
 * line selects them by.
 */
#include "ChannelLayout.h"

namespace
{
    struct NamedLayout
    {
        const char* name;
        ChannelLayout layout;
    };

    constexpr std::array<NamedLayout, 3> namedLayouts { {
        { "mono",        { 1, 1 } },
        { "mono-stereo", { 1, 2 } },
        { "stereo",      { 2, 2 } },
    } };
}

juce::AudioChannelSet ChannelLayout::channelSetFor (int channels)
{
    switch (channels)
    {
        case 0:  return juce::AudioChannelSet::disabled();
        case 1:  return juce::AudioChannelSet::mono();
        case 2:  return juce::AudioChannelSet::stereo();
        case 6:  return juce::AudioChannelSet::create5point1();
        // Any other count, such as 3 or 8, gets unnamed discrete channels.
        default: return juce::AudioChannelSet::discreteChannels (channels);
    }
}

juce::AudioProcessor::BusesLayout ChannelLayout::busesLayout() const
{
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (channelSetFor (inputs));
    layout.outputBuses.add (channelSetFor (outputs));
    return layout;
}

const std::array<ChannelLayout, 6>& ChannelLayout::candidates()
{
    static const std::array<ChannelLayout, 6> layouts { {
        { 1, 1 }, { 1, 2 }, { 2, 2 }, { 2, 1 }, { 1, 6 }, { 2, 6 },
    } };
    return layouts;
}

bool ChannelLayout::fromName (const juce::String& name, ChannelLayout& layout)
{
    // Names are compared exactly, so "Stereo" matches nothing and leaves `layout` as it was.
    for (const auto& named : namedLayouts)
    {
        if (name == named.name)
        {
            layout = named.layout;
            return true;
        }
    }
    return false;
}
