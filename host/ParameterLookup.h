#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** Finds a processor's parameters the way a user names them on the command
    line, and reads the identifier a host stores them under. */
class ParameterLookup
{
public:
    /** The parameter whose name is exactly `name`, or nullptr. */
    static juce::AudioProcessorParameter* findByName (juce::AudioProcessor& processor, const juce::String& name);

    /** The parameter's identifier, or its index as text when it has none. */
    static juce::String identifierOf (juce::AudioProcessorParameter& parameter);

    static constexpr int longestText = 1024;
};
