// How the host reads the value a user gives a parameter, against the
// product's own parameter objects.
#include "ParameterLookup.h"
#include "ParameterValueText.h"
#include "plugin/PavloreCorvanthilAudioProcessor.h"

#include <gtest/gtest.h>

namespace
{
    // EXPECT_NE records a failure but does not return, and the pointer is dereferenced regardless,
    // so every name used by the cases must exist in the processor.
    juce::AudioProcessorParameter& parameterNamed (juce::AudioProcessor& processor, const char* name)
    {
        auto* parameter = ParameterLookup::findByName (processor, name);
        EXPECT_NE (parameter, nullptr) << name;
        return *parameter;
    }
}

TEST (ParameterValueText, ReadsTextsIndicesAndNormalisedNumbersToTheValueThePluginShows)
{
    // One processor serves every case, so each case starts from the values the previous one left.
    PavloreCorvanthilAudioProcessor processor;

    struct Case { const char* parameter; const char* value; const char* shownAfterwards; };
    const Case cases[] = {
        { "key",          "D",               "D" },
        { "key",          "c#",              "C#" },              // case does not matter when unambiguous
        { "key",          "2",               "D" },               // a whole number from 2 up is an index
        { "key",          "11",              "B" },
        { "key",          "1",               "B" },               // 0 and 1 stay normalised, as always
        { "key",          "0",               "C" },
        { "key",          "0.5",             "F#" },
        { "key",          "0.1818",          "D" },
        { "scale",        "Aeolian (Minor)", "Aeolian (Minor)" },
        { "scale",        "5",               "Aeolian (Minor)" },
        { "harmony1Note", "+5th",            "+5th" },
        { "harmony1Note", "0.75",            "+5th" },
        { "harmony1Note", "-1Oct",           "-1Oct" },
        { "harmony2Note", "Unison",          "Unison" },
        { "linkOn",       "Off",             "Off" },
        { "linkOn",       "on",              "On" },
        { "linkOn",       "0",               "Off" },
        { "onBypass",     "0.7",             "On" },
        { "dryLevel",     "0.25",            "0.25000" },
        { "dryLevel",     "1",               "1.00000" },
        { "level",        "0.38000",         "0.38000" },        // the text describe shows reads back
    };

    for (const auto& c : cases)
    {
        auto& parameter = parameterNamed (processor, c.parameter);
        float normalised = -1.0f;
        juce::String error;
        // ASSERT stops the test at the first refusal and carries the parser's error in its
        // message.
        ASSERT_TRUE (ParameterValueText::toNormalised (parameter, c.value, normalised, error))
            << c.parameter << "=" << c.value << ": " << error;
        // The value is applied the way a host change would be, so listeners see it too.
        parameter.setValueNotifyingHost (normalised);
        // dryLevel and level display five decimals, so "0.25" shows as 0.25000. The last case
        // checks that this displayed form parses back to the same value.
        EXPECT_EQ (parameter.getCurrentValueAsText(), juce::String (c.shownAfterwards)) << c.parameter << "=" << c.value;
    }
}

// Each refusal must be one line that says what the parameter accepts. For key, 12 is refused
// because indices run from 2 to 11, and 1.5 because it is neither a whole number nor within 0 to
// 1. linkOn has only two choices, so it has no index range, and "2" is refused with the Off, On
// list. Text with trailing characters, NaN and plain words are all refused for a continuous
// parameter.
TEST (ParameterValueText, RefusesWhatTheParameterCannotTakeInOneLineListingWhatItCan)
{
    PavloreCorvanthilAudioProcessor processor;

    struct Case { const char* parameter; const char* value; std::vector<const char*> messageParts; };
    const Case cases[] = {
        { "key",          "H",     { "key takes C, C#, D, D#, E, F, F#, G, G#, A, A#, B", "index from 2 to 11", "\"H\"" } },
        { "key",          "12",    { "index from 2 to 11" } },
        { "key",          "1.5",   { "normalised number from 0 to 1" } },
        { "harmony1Note", "+9th",  { "-1Oct", "+5th", "+1Oct", "\"+9th\"" } },
        { "linkOn",       "maybe", { "linkOn takes Off, On or a normalised number from 0 to 1" } },
        { "linkOn",       "2",     { "Off, On" } },
        { "dryLevel",     "1.5",   { "from 0 to 1", "\"1.5\"" } },
        { "dryLevel",     "-0.1",  { "from 0 to 1" } },
        { "dryLevel",     "nan",   { "from 0 to 1" } },
        { "dryLevel",     "0.5x",  { "from 0 to 1" } },
        { "dryLevel",     "loud",  { "from 0 to 1" } },
    };

    for (const auto& c : cases)
    {
        float normalised = -1.0f;
        juce::String error;
        EXPECT_FALSE (ParameterValueText::toNormalised (parameterNamed (processor, c.parameter), c.value, normalised, error))
            << c.parameter << "=" << c.value;
        EXPECT_FALSE (error.containsChar ('\n')) << error;
        // Only the listed fragments are checked, so the wording around them may change.
        for (const auto* part : c.messageParts)
            EXPECT_TRUE (error.contains (part)) << c.parameter << "=" << c.value << ": " << error;
    }
}
