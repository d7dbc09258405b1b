// corvanthil-presets OUTDIR
//
// Writes the preset set that this version ships as
// OUTDIR/<set>/<group>/<name>.pcxq, where <set> is the folder the editor
// installs from on first use ("Ver." and the version). Only that folder is
// replaced; anything else in OUTDIR stays. Every file is made the way a user's own preset
// is: a fresh processor with the setting's values, written by its own preset
// writer, so the set always follows the parameter table and the document format.
//
// Groups: every key in Ionian (Major) and in Aeolian (Minor), named like the
// default program's group, "C Ionian Major". Each group holds the same handful
// of classic two-voice settings, named like the default program's preset,
// "C Maj +3rd +1 Oct Up"; that one is written from untouched defaults, so it is
// exactly the default page.

#include "plugin/PavloreCorvanthilAudioProcessor.h"
#include "plugin/ProductInfo.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdio>

namespace
{
struct ScaleGroup
{
    int scaleIndex;
    const char* groupSuffix;  // after the key in the group's folder name
    const char* shortName;    // after the key in each preset's name
};

const ScaleGroup scaleGroups[] = {
    { 0, "Ionian Major", "Maj" },
    { 5, "Aeolian Minor", "Min" },
};

// Two voices each, as indices of the interval choice list: "-1Oct" 0,
// "-3rd" 6, "Unison" 8, "+3rd" 10, "+4th" 11, "+5th" 12, "+6th" 13, "+1Oct" 16.
struct VoicePair
{
    int harmony1Note;
    int harmony2Note;
};

const VoicePair voicePairs[] = {
    { 10, 16 },  // third above and the octave: the default program
    { 10, 12 },  // a triad above the melody
    { 10, 13 },  // third and sixth above: a first-inversion chord
    { 10, 6 },   // a third on either side
    { 12, 16 },  // fifth and octave: a power chord
    { 0, 16 },   // an octave below and one above
};

int parameterIndex (const char* name)
{
    for (int i = 0; i < ParameterTable::numParameters; ++i)
        if (juce::String (ParameterTable::entry (i).name) == name)
            return i;

    jassertfalse;
    return -1;
}

// The octave texts of the choice list read badly in a name, so an octave is
// spelt out with its direction, as in the default preset's name.
juce::String intervalWord (int noteIndex)
{
    const auto text = ParameterTable::choices (parameterIndex ("harmony1Note"))[noteIndex];
    if (text == "+1Oct") return "+1 Oct Up";
    if (text == "-1Oct") return "-1 Oct Down";
    return text;
}

void setChoice (PavloreCorvanthilAudioProcessor& processor, const char* name, int choiceIndex)
{
    const auto index = parameterIndex (name);
    auto* parameter = processor.getParameterObject (index);
    processor.setParameterValue (index, parameter->convertTo0to1 ((float) choiceIndex));
}

int defaultChoice (const char* name)
{
    return juce::roundToInt (ParameterTable::entry (parameterIndex (name)).defaultValue);
}

bool writePreset (int keyIndex, const ScaleGroup& group, const VoicePair& voices, const juce::File& file)
{
    PavloreCorvanthilAudioProcessor processor;
    const bool isDefaultProgram = keyIndex == defaultChoice ("key") && group.scaleIndex == defaultChoice ("scale")
                                  && voices.harmony1Note == defaultChoice ("harmony1Note")
                                  && voices.harmony2Note == defaultChoice ("harmony2Note");

    // The default program's preset is left exactly as the processor starts.
    if (! isDefaultProgram)
    {
        setChoice (processor, "key", keyIndex);
        setChoice (processor, "scale", group.scaleIndex);
        setChoice (processor, "harmony1Note", voices.harmony1Note);
        setChoice (processor, "harmony2Note", voices.harmony2Note);
    }

    const auto document = processor.createStateXml (true);
    return document != nullptr && file.getParentDirectory().createDirectory() && document->writeTo (file);
}
} // namespace

int main (int argc, char* argv[])
{
    const auto usage = "usage: corvanthil-presets OUTDIR\n"
                       "Writes this version's preset set into OUTDIR/" + Zorvan::ProductInfo::shippedPresetSetName()
                       + ", replacing that folder and nothing else in OUTDIR.\n";
    const auto firstArgument = argc > 1 ? juce::String::fromUTF8 (argv[1]) : juce::String();

    if (argc == 2 && (firstArgument == "-h" || firstArgument == "--help"))
    {
        std::fputs (usage.toRawUTF8(), stdout);
        return 0;
    }

    if (argc != 2 || firstArgument.isEmpty())
    {
        std::fputs (usage.toRawUTF8(), stderr);
        return 2;
    }

    juce::ScopedJuceInitialiser_GUI juce;

    const auto outDir = juce::File::getCurrentWorkingDirectory().getChildFile (firstArgument);
    const auto setFolder = outDir.getChildFile (Zorvan::ProductInfo::shippedPresetSetName());

    // A setting dropped from the table must not linger in the set, so the
    // set's own folder is written afresh. OUTDIR itself may be any folder a
    // user names (the current one, a home folder): nothing else in it is ours.
    if (setFolder.exists() && ! setFolder.deleteRecursively())
    {
        std::fprintf (stderr, "corvanthil-presets: cannot replace %s\n", setFolder.getFullPathName().toRawUTF8());
        return 1;
    }

    const auto keys = ParameterTable::choices (parameterIndex ("key"));
    const auto extension = "." + PavloreCorvanthilAudioProcessor().presetExtension;
    int written = 0;

    for (const auto& group : scaleGroups)
    {
        for (int key = 0; key < keys.size(); ++key)
        {
            const auto folder = setFolder.getChildFile (keys[key] + " " + group.groupSuffix);

            for (const auto& voices : voicePairs)
            {
                const auto name = keys[key] + " " + group.shortName + " " + intervalWord (voices.harmony1Note)
                                  + " " + intervalWord (voices.harmony2Note);
                const auto file = folder.getChildFile (name + extension);

                if (! writePreset (key, group, voices, file))
                {
                    std::fprintf (stderr, "corvanthil-presets: cannot write %s\n", file.getFullPathName().toRawUTF8());
                    return 1;
                }
                ++written;
            }
        }
    }

    std::printf ("%d presets in %s\n", written, setFolder.getFullPathName().toRawUTF8());
    return 0;
}
