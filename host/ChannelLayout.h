#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>

/** A main-bus channel layout as a host asks for it: input and output channel
    counts, with the names the command line and the description use. */
struct ChannelLayout
{
    int inputs = 0;
    int outputs = 0;

    juce::String arrowText() const { return juce::String (inputs) + "->" + juce::String (outputs); }

    /** The set a host offers for a channel count: mono, stereo, 5.1 for six,
        otherwise discrete channels. */
    static juce::AudioChannelSet channelSetFor (int channels);

    juce::AudioProcessor::BusesLayout busesLayout() const;

    /** The layouts that `describe` asks the plug-in about, in the order printed. */
    static const std::array<ChannelLayout, 6>& candidates();

    /** "mono", "mono-stereo", "stereo"; false for any other name. */
    static bool fromName (const juce::String& name, ChannelLayout& layout);
};
