/*
 * Gives each host test a fresh temporary folder that is deleted recursively, with everything in
 * it, when the object is destroyed. Its helpers run shell commands inside the folder, check that
 * required tools exist, list the folder's contents, and write or read WAV files. file() and the
 * shell's cd both resolve against the same root, so files written by writeWav are visible to
 * commands run through shell.
 */
#include "HostTestFolder.h"
#include "support/UniqueTempFolder.h"

#include <cstdlib>

HostTestFolder::HostTestFolder()
    : root (createUniqueTempFolder ("corvanthil-host-test"))
{
}

HostTestFolder::~HostTestFolder()
{
    root.deleteRecursively();
}

bool HostTestFolder::shell (const juce::String& commandLine) const
{
    // The brace group lets the 2> redirect cover the whole command line, and because of the &&, a
    // failed cd also gives a nonzero status and so false.
    const auto command = "cd '" + root.getFullPathName() + "' && { " + commandLine + "; } 2> /dev/null";
    return std::system (command.toRawUTF8()) == 0;
}

juce::String HostTestFolder::missingTools (const juce::StringArray& tools)
{
    juce::StringArray missing;
    for (const auto& tool : tools)
        if (std::system (("command -v '" + tool + "' > /dev/null 2>&1").toRawUTF8()) != 0)
            missing.add (tool);
    if (missing.isEmpty())
        return {};
    return missing.joinIntoString (", ") + (missing.size() == 1 ? " is" : " are")
         + " not installed: `scripts/setup.sh --tests` installs " + (missing.size() == 1 ? "it" : "them");
}

juce::StringArray HostTestFolder::listing() const
{
    juce::StringArray names;
    for (const auto& entry : juce::RangedDirectoryIterator (root, false, "*", juce::File::findFilesAndDirectories))
        names.add (entry.getFile().getFileName());
    // sort(false) is case-sensitive, so two listings compare equal only when the names match
    // exactly.
    names.sort (false);
    return names;
}

juce::File HostTestFolder::writeWav (const juce::String& name, const std::vector<std::vector<float>>& channels,
                                     double sampleRate, int bitsPerSample) const
{
    const auto target = file (name);
    target.deleteFile();
    // Channel count and length come from the first channel. There must be at least one channel,
    // since front() on an empty vector is undefined, and all channels must be as long as the
    // first.
    juce::AudioBuffer<float> buffer ((int) channels.size(), (int) channels.front().size());
    for (size_t c = 0; c < channels.size(); ++c)
        buffer.copyFrom ((int) c, 0, channels[c].data(), (int) channels[c].size());

    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (
        target.createOutputStream().release(), sampleRate, (unsigned int) channels.size(), bitsPerSample, {}, 0));
    writer->writeFromAudioSampleBuffer (buffer, 0, buffer.getNumSamples());
    return target;
}

HostTestFolder::Wav HostTestFolder::readWav (const juce::File& file)
{
    Wav result;
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (file.createInputStream().release(), true));
    // A missing or non-WAV file gives a Wav with no channels, a sample rate of 0 and a bit depth
    // of 0.
    if (reader == nullptr)
        return result;

    result.sampleRate = reader->sampleRate;
    result.bitsPerSample = (int) reader->bitsPerSample;
    result.isFloat = reader->usesFloatingPointData;
    juce::AudioBuffer<float> buffer ((int) reader->numChannels, (int) reader->lengthInSamples);
    // Every format is read into floats, so integer files come back scaled to the float range;
    // isFloat records which format the file held.
    reader->read (&buffer, 0, buffer.getNumSamples(), 0, true, true);
    for (int c = 0; c < buffer.getNumChannels(); ++c)
        result.channels.emplace_back (buffer.getReadPointer (c), buffer.getReadPointer (c) + buffer.getNumSamples());
    return result;
}
