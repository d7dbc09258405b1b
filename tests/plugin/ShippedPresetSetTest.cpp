// The preset set that the build writes and install ships: every file loads
// through the processor's preset loading and sets what its name says, the
// default program's preset holds exactly the default page, and a few are
// measured as sound through the real engine.

#include "plugin/BoundedXmlParser.h"
#include "plugin/PavloreCorvanthilAudioProcessor.h"
#include "plugin/ProductInfo.h"
#include "support/AudioMeasure.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
const juce::StringArray keyNames { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };

// What a name promises, read from the name alone.
struct NamedSetting
{
    int key = -1;
    bool minor = false;
    int steps1 = 0, steps2 = 0;  // scale steps of each voice; 7 stands for the octave itself
    bool octave1 = false, octave2 = false;
};

// "+3rd" is 2 steps, "-5th" -4, "+1 Oct Up" the octave; the words come in the
// order of the voices.
bool readInterval (juce::StringArray& words, int& steps, bool& octave)
{
    if (words.size() >= 3 && words[1] == "Oct" && (words[0] == "+1" || words[0] == "-1"))
    {
        octave = true;
        steps = words[0] == "+1" ? 7 : -7;
        const bool directionMatches = (steps > 0) == (words[2] == "Up") && (words[2] == "Up" || words[2] == "Down");
        words.removeRange (0, 3);
        return directionMatches;
    }

    const auto word = words[0];
    words.remove (0);
    if (word == "Unison")
    {
        steps = 0;
        return true;
    }
    const auto number = word.substring (1).getIntValue();
    if ((word[0] != '+' && word[0] != '-') || number < 2 || number > 8)
        return false;
    steps = (word[0] == '+' ? 1 : -1) * (number - 1);
    return true;
}

bool readName (const juce::String& name, NamedSetting& setting)
{
    auto words = juce::StringArray::fromTokens (name, " ", {});
    if (words.size() < 4)
        return false;
    setting.key = keyNames.indexOf (words[0]);
    setting.minor = words[1] == "Min";
    if (setting.key < 0 || (words[1] != "Maj" && words[1] != "Min"))
        return false;
    words.removeRange (0, 2);
    return readInterval (words, setting.steps1, setting.octave1)
           && readInterval (words, setting.steps2, setting.octave2)
           && words.isEmpty();
}

// The interval choice that a number of scale steps is, in the list
// "-1Oct" 0 ... "Unison" 8 ... "+1Oct" 16.
int noteChoice (int steps, bool octave)
{
    if (octave)
        return steps > 0 ? 16 : 0;
    return 8 + steps;
}

juce::File shippedSet()
{
    return juce::File (CORVANTHIL_BINARY_DIR).getChildFile ("presets")
        .getChildFile (Zorvan::ProductInfo::shippedPresetSetName());
}

juce::Array<juce::File> presetFiles (const juce::File& folder)
{
    auto files = folder.findChildFiles (juce::File::findFiles, true, "*.pcxq");
    files.sort();
    return files;
}

bool loadPreset (PavloreCorvanthilAudioProcessor& processor, const juce::File& file)
{
    const auto document = BoundedXmlParser::parse (file);
    return processor.loadStateFromXml (document.get(), true) == presetLoaded;
}

TEST (ShippedPresetSet, EveryKeyHasAMajorAndAMinorGroupNamedLikeTheDefaultsGroup)
{
    const auto set = shippedSet();
    ASSERT_TRUE (set.isDirectory()) << set.getFullPathName();

    juce::StringArray groups;
    for (const auto& folder : set.findChildFiles (juce::File::findDirectories, false))
        groups.add (folder.getFileName());

    for (const auto& key : keyNames)
        for (const auto* suffix : { " Ionian Major", " Aeolian Minor" })
            EXPECT_TRUE (groups.contains (key + suffix)) << key << suffix;
    EXPECT_EQ (groups.size(), 24);

    for (const auto& group : set.findChildFiles (juce::File::findDirectories, false))
        EXPECT_GE (presetFiles (group).size(), 4) << group.getFileName();
}

TEST (ShippedPresetSet, EveryPresetLoadsAndSetsTheKeyScaleAndIntervalsOfItsName)
{
    const auto files = presetFiles (shippedSet());
    ASSERT_GE (files.size(), 24 * 4);

    PavloreCorvanthilAudioProcessor processor;
    const auto ionian = processor.scale->choices.indexOf ("Ionian (Major)");
    const auto aeolian = processor.scale->choices.indexOf ("Aeolian (Minor)");

    for (const auto& file : files)
    {
        SCOPED_TRACE (file.getFullPathName().toStdString());
        NamedSetting named;
        ASSERT_TRUE (readName (file.getFileNameWithoutExtension(), named));

        // The group is the key and the scale of every preset in it.
        const auto group = keyNames[named.key] + (named.minor ? " Aeolian Minor" : " Ionian Major");
        EXPECT_EQ (file.getParentDirectory().getFileName(), group);

        ASSERT_TRUE (loadPreset (processor, file));
        EXPECT_EQ (processor.key->getIndex(), named.key);
        EXPECT_EQ (processor.scale->getIndex(), named.minor ? aeolian : ionian);
        EXPECT_EQ (processor.harmony1Note->getCurrentChoiceName(),
                   processor.harmony1Note->choices[noteChoice (named.steps1, named.octave1)]);
        EXPECT_EQ (processor.harmony2Note->getCurrentChoiceName(),
                   processor.harmony2Note->choices[noteChoice (named.steps2, named.octave2)]);
    }
}

TEST (ShippedPresetSet, TheDefaultProgramsPresetExistsAndHoldsExactlyTheDefaultPage)
{
    PavloreCorvanthilAudioProcessor fresh;
    const auto defaultPath = fresh.programs[0].presetPath[0];

    // The default program names its preset relative to the user preset folder,
    // which the first editor fills from this set.
    const auto file = shippedSet().getChildFile (defaultPath.replaceCharacter ('\\', '/'));
    ASSERT_TRUE (file.existsAsFile()) << file.getFullPathName();
    EXPECT_EQ (file.getFileNameWithoutExtension(), fresh.getProgramName (0));

    PavloreCorvanthilAudioProcessor loaded;
    for (int i = 0; i < loaded.getParameters().size(); ++i)
        loaded.setParameterValue (i, 1.0f - loaded.getDefaultNormalisedValue (i));
    ASSERT_TRUE (loadPreset (loaded, file));

    for (int i = 0; i < PavloreCorvanthilAudioProcessor::numParameters; ++i)
        EXPECT_EQ (loaded.getStoredValue (i), fresh.getStoredValue (i)) << fresh.getParameterInfoName (i).toStdString();

    const auto document = BoundedXmlParser::parse (file);
    EXPECT_FALSE (fresh.isPresetModified (document.get()));
}

//==============================================================================
// As sound: a sung note on the scale's second degree, one voice at a time,
// no dry signal; the strongest frequency must be the note that the name's
// interval reaches in the key, counted here from the scale's own notes.
constexpr double sampleRate = 44100.0;
constexpr int blockSize = 512;

int semitonesAbove (const NamedSetting& named, int degree, int steps, bool octave)
{
    if (octave)
        return steps > 0 ? 12 : -12;
    const int major[] = { 0, 2, 4, 5, 7, 9, 11 };
    const int minor[] = { 0, 2, 3, 5, 7, 8, 10 };
    const auto* notes = named.minor ? minor : major;
    auto noteAt = [notes] (int d) { return notes[((d % 7) + 7) % 7] + 12 * (int) std::floor (d / 7.0); };
    return noteAt (degree + steps) - noteAt (degree);
}

double strongestFrequencyOfVoice (const juce::File& file, int voice, double inputHz)
{
    PavloreCorvanthilAudioProcessor processor;
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (juce::AudioChannelSet::mono());
    layout.outputBuses.add (juce::AudioChannelSet::mono());
    EXPECT_TRUE (processor.setBusesLayout (layout));
    processor.prepareToPlay (sampleRate, blockSize);
    EXPECT_TRUE (loadPreset (processor, file));

    processor.setParameterValue (1, 0.0f);                      // dryLevel
    processor.setParameterValue (6, voice == 1 ? 0.5f : 0.0f);  // harmony1Level
    processor.setParameterValue (10, voice == 2 ? 0.5f : 0.0f); // harmony2Level

    const auto input = AudioMeasure::sungTone (inputHz, sampleRate, (int) sampleRate);
    std::vector<float> output;
    juce::MidiBuffer midi;
    for (size_t start = 0; start < input.size(); start += blockSize)
    {
        const auto n = (int) std::min ((size_t) blockSize, input.size() - start);
        juce::AudioBuffer<float> buffer (1, n);
        buffer.copyFrom (0, 0, input.data() + start, n);
        processor.processBlock (buffer, midi);
        output.insert (output.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + n);
    }

    const int settled = (int) sampleRate / 2;
    return AudioMeasure::fftPeakFrequency (output.data() + settled, (int) output.size() - settled, sampleRate, 60.0, 2000.0);
}

TEST (ShippedPresetSet, AFewPresetsSoundTheIntervalsOfTheirNamesInTheirKey)
{
    const char* const chosen[] = { "D Ionian Major/D Maj +3rd +6th", "A Aeolian Minor/A Min +3rd +5th",
                                   "E Aeolian Minor/E Min +3rd -3rd", "F Ionian Major/F Maj +5th +1 Oct Up" };

    for (const auto* path : chosen)
    {
        SCOPED_TRACE (path);
        const auto file = shippedSet().getChildFile (juce::String (path) + ".pcxq");
        ASSERT_TRUE (file.existsAsFile());
        NamedSetting named;
        ASSERT_TRUE (readName (file.getFileNameWithoutExtension(), named));

        // The scale's second degree, between 220 and 440 Hz.
        const int secondDegree = (named.key + 2) % 12;
        const double inputHz = 220.0 * std::pow (2.0, ((secondDegree - 9 + 12) % 12) / 12.0);

        const int expected[] = { semitonesAbove (named, 1, named.steps1, named.octave1),
                                 semitonesAbove (named, 1, named.steps2, named.octave2) };
        for (int voice = 1; voice <= 2; ++voice)
        {
            const auto measured = strongestFrequencyOfVoice (file, voice, inputHz);
            EXPECT_NEAR (AudioMeasure::semitonesBetween (measured, inputHz), expected[voice - 1], 0.3)
                << "voice " << voice << " measured " << measured << " Hz from " << inputHz << " Hz";
        }
    }
}
} // namespace
