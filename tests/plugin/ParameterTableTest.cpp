/*
 * Checks the processor's parameter set against a fixed expected table: eighteen parameters with
 * their IDs, names, step counts, choice flags, defaults and default texts. It then checks the
 * choice texts, how indices out of range are handled, which bus layouts are accepted, and the
 * fixed answers the processor gives a host. Each test builds its own processor, so no test depends
 * on state that another left behind.
 */
#include "plugin/PavloreCorvanthilAudioProcessor.h"

#include <gtest/gtest.h>

namespace
{
// One row per parameter; the row at position i describes the parameter at index i.
struct Expected
{
    const char* id;
    const char* name;
    float normalisedDefault;
    // For choices the step count is one less than the number of choices: key has 12 names and 11
    // steps, scale has 18 and 17, and the note choices 17 and 16.
    int steps;
    bool isChoice;
    // nullptr means the default text is not checked, as for every continuous parameter here.
    const char* defaultText;
};

const Expected table[] = {
    { "PCVX_000000", "onBypass", 1.0f, 0, false, "On" },
    { "PCVX_000100", "dryLevel", 0.38f, 1, false, nullptr },
    { "PCVX_000200", "dryPanning", 0.5f, 1, false, nullptr },
    { "PCVX_000300", "key", 0.0f, 11, true, "C" },
    { "PCVX_000400", "scale", 0.0f, 17, true, "Ionian (Major)" },
    { "PCVX_000500", "harmony1Note", 10.0f / 16.000001f, 16, true, "+3rd" },
    { "PCVX_000600", "harmony1Level", 0.38f, 1, false, nullptr },
    { "PCVX_000700", "harmony1Panning", 0.5f, 1, false, nullptr },
    { "PCVX_000800", "harmony1Delay", 0.0f, 1, false, nullptr },
    { "PCVX_000900", "harmony2Note", 16.0f / 16.000001f, 16, true, "+1Oct" },
    { "PCVX_001000", "harmony2Level", 0.38f, 1, false, nullptr },
    { "PCVX_001100", "harmony2Panning", 0.5f, 1, false, nullptr },
    { "PCVX_001200", "harmony2Delay", 0.0f, 1, false, nullptr },
    { "PCVX_001300", "lowpassDryIn", 0.0f, 0, false, "Off" },
    { "PCVX_001400", "lowpassFreq", 1.0f, 1, false, nullptr },
    { "PCVX_001500", "level", 0.5f, 1, false, nullptr },
    { "PCVX_001600", "linkOn", 1.0f, 0, false, "On" },
    { "PCVX_001700", "referenceFrequency", 0.5f, 1, false, nullptr },
};

TEST (ParameterTable, EighteenParametersInTheSharedOrderWithTheirDefaults)
{
    PavloreCorvanthilAudioProcessor processor;
    const auto& parameters = processor.getParameters();
    // Both sizes are asserted first, so the loop can index table, parameters and parameterInfos
    // without running past their ends.
    ASSERT_EQ (parameters.size(), 18);
    ASSERT_EQ (processor.parameterInfos.size(), 18);

    for (int i = 0; i < 18; ++i)
    {
        const auto& e = table[i];
        // A parameter that is not ranged fails here and stops the test before it is dereferenced.
        auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (parameters[i]);
        ASSERT_NE (parameter, nullptr);
        EXPECT_EQ (parameter->getParameterID(), e.id);
        // A length limit of 100 returns the whole name, so the comparison is against the
        // untruncated name.
        EXPECT_EQ (parameter->getName (100), e.name);
        EXPECT_EQ (parameter->getParameterIndex(), i);
        EXPECT_TRUE (parameter->getLabel().isEmpty());

        const auto& info = *processor.parameterInfos[i];
        EXPECT_EQ (info.parameterIndex, i);
        EXPECT_EQ (info.name, e.name);
        EXPECT_EQ (info.steps, e.steps) << e.name;
        EXPECT_EQ (info.isChoice, e.isChoice) << e.name;
        // The processor's own default table must match the expected row to within float rounding.
        EXPECT_NEAR (processor.getDefaultNormalisedValue (i), e.normalisedDefault, 1.0e-7f) << e.name;

        // Right after construction the live value is the default.
        EXPECT_NEAR (parameter->getValue(), parameter->getDefaultValue(), 1.0e-6f) << e.name;
        if (e.defaultText != nullptr)
        {
            EXPECT_EQ (parameter->getCurrentValueAsText(), e.defaultText) << e.name;
        }
    }
}

TEST (ParameterTable, ChoiceTextsInIndexOrder)
{
    PavloreCorvanthilAudioProcessor processor;
    // Joining with commas turns the whole list into one string, so both the order and the spelling
    // are checked.
    EXPECT_EQ (processor.key->choices.joinIntoString (","), "C,C#,D,D#,E,F,F#,G,G#,A,A#,B");
    EXPECT_EQ (processor.scale->choices.size(), 18);
    EXPECT_EQ (processor.scale->choices[5], "Aeolian (Minor)");
    EXPECT_EQ (processor.scale->choices[14], "Ascending Melodic Minor");
    EXPECT_EQ (processor.scale->choices[17], "Dim Halftone");
    const auto notes = "-1Oct,-8th,-7th,-6th,-5th,-4th,-3rd,-2nd,Unison,+2nd,+3rd,+4th,+5th,+6th,+7th,+8th,+1Oct";
    EXPECT_EQ (processor.harmony1Note->choices.joinIntoString (","), notes);
    EXPECT_EQ (processor.harmony2Note->choices.joinIntoString (","), notes);
}

// Every index outside 0..17, the most negative int included, must read as 0, empty or nullptr and
// be ignored by both setters.
TEST (ParameterTable, OutOfRangeIndicesGiveNothing)
{
    PavloreCorvanthilAudioProcessor processor;
    for (const int index : { -1, 18, 1000, std::numeric_limits<int>::min() })
    {
        EXPECT_EQ (processor.getDefaultNormalisedValue (index), 0.0f) << index;
        EXPECT_TRUE (processor.getParameterInfoName (index).isEmpty()) << index;
        EXPECT_EQ (processor.getStoredValue (index), 0.0f) << index;
        EXPECT_EQ (processor.getParameterObject (index), nullptr) << index;
        processor.setParameterValue (index, 0.5f);
        processor.parameterValueChanged (index, 0.5f);
    }
    // needsModifiedCheck stays false, which shows that none of the ignored calls marked the state
    // as changed.
    EXPECT_FALSE (processor.needsModifiedCheck.load());
    // Index 17, the last valid one, still answers after the bad calls.
    EXPECT_EQ (processor.getParameterInfoName (17), "referenceFrequency");
}

// Only mono to mono, mono to stereo and stereo to stereo pass; a disabled input, a surround bus or
// stereo to mono fails.
TEST (ParameterTable, ExactlyThreeLayoutsAreAccepted)
{
    using Set = juce::AudioChannelSet;
    struct Case { Set input; Set output; bool accepted; };
    const Case cases[] = {
        { Set::mono(), Set::mono(), true },
        { Set::mono(), Set::stereo(), true },
        { Set::stereo(), Set::stereo(), true },
        { Set::stereo(), Set::mono(), false },
        { Set::mono(), Set::create5point1(), false },
        { Set::stereo(), Set::create5point1(), false },
        { Set::disabled(), Set::stereo(), false },
        { Set::disabled(), Set::mono(), false },
        { Set::create5point1(), Set::stereo(), false },
    };

    PavloreCorvanthilAudioProcessor processor;
    for (const auto& c : cases)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (c.input);
        layout.outputBuses.add (c.output);
        EXPECT_EQ (processor.checkBusesLayoutSupported (layout), c.accepted)
            << c.input.getDescription() << " -> " << c.output.getDescription();
    }

    // A layout with an input bus but no output bus at all is rejected too.
    juce::AudioProcessor::BusesLayout noOutput;
    noOutput.inputBuses.add (Set::stereo());
    EXPECT_FALSE (processor.checkBusesLayoutSupported (noOutput));
}

TEST (ParameterTable, IdentityAnswers)
{
    PavloreCorvanthilAudioProcessor processor;
    EXPECT_EQ (processor.getName(), "Pavlore Corvanthil");
    EXPECT_FALSE (processor.acceptsMidi());
    EXPECT_FALSE (processor.producesMidi());
    EXPECT_FALSE (processor.isMidiEffect());
    EXPECT_EQ (processor.getTailLengthSeconds(), 0.0);
    EXPECT_EQ (processor.getLatencySamples(), 0);
    EXPECT_TRUE (processor.hasEditor());
    // A fresh processor starts in stereo on both sides before any layout is set.
    EXPECT_EQ (processor.getTotalNumInputChannels(), 2);
    EXPECT_EQ (processor.getTotalNumOutputChannels(), 2);
    EXPECT_EQ (processor.presetExtension, "pcxq");
    EXPECT_EQ (processor.uiScale.load(), 1.0f);
    EXPECT_FALSE (processor.showSettings.load());
}
} // namespace
