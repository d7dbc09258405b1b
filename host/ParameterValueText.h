#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** Reads the value a user gives a parameter on the command line, and writes
    the range a parameter takes, from the parameter object itself (its texts,
    its choices, its range), so the host never keeps a list of its own that
    could drift from the plug-in's.

    How a value is read:
    - the parameter's own text, as the plug-in shows it ("D", "+5th", "On");
      an exact match first, then one that differs only in case;
    - a number from 0 to 1 is a normalised value, as it always has been, for
      every kind of parameter;
    - for a choice, a whole number from 2 up is the index of the choice
      counted from 0 ("key=2" is D); the first two choices go by their texts,
      since 0 and 1 already mean the two ends of the range;
    - for a number, a number is its plain value; every number parameter of
      this plug-in runs from 0 to 1, so plain and normalised are the same. */
class ParameterValueText
{
public:
    /** The normalised value `text` stands for; false with a one-line message
        that lists what the parameter takes. */
    static bool toNormalised (juce::AudioProcessorParameter& parameter, const juce::String& text,
                              float& normalised, juce::String& error);

    /** What the parameter takes, in one line: every choice in order, or the
        texts at both ends of its range. */
    static juce::String describeValues (juce::AudioProcessorParameter& parameter);

    /** The texts of a switch or a choice in index order; empty for a number. */
    static juce::StringArray choiceTexts (juce::AudioProcessorParameter& parameter);
};
