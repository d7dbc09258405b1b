#include "AudioFileIO.h"

namespace
{
    // The largest input we agree to hold in memory: an hour of stereo at 192 kHz.
    constexpr juce::int64 longestInput = (juce::int64) 192000 * 3600;
}

bool AudioFileIO::readWav (const juce::File& file, Audio& audio, juce::String& error)
{
    if (! file.existsAsFile())
    {
        error = "cannot read " + file.getFullPathName() + ": no such file";
        return false;
    }

    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (file.createInputStream().release(), true));
    if (reader == nullptr)
    {
        error = "cannot read " + file.getFullPathName() + ": not a WAV file";
        return false;
    }

    if (reader->numChannels < 1 || reader->sampleRate <= 0.0 || reader->lengthInSamples > longestInput)
    {
        error = "cannot read " + file.getFullPathName() + ": unsupported channel count, rate or length";
        return false;
    }

    audio.sampleRate = reader->sampleRate;
    audio.samples.setSize ((int) reader->numChannels, (int) reader->lengthInSamples);
    if (! reader->read (&audio.samples, 0, (int) reader->lengthInSamples, 0, true, true))
    {
        error = "cannot read " + file.getFullPathName() + ": the sample data is damaged";
        return false;
    }
    return true;
}

bool AudioFileIO::checkWritableTarget (const juce::File& file, juce::String& error)
{
    if (file.isDirectory())
    {
        error = "cannot write " + file.getFullPathName() + ": it is a folder";
        return false;
    }
    if (! file.getParentDirectory().isDirectory())
    {
        error = "cannot write " + file.getFullPathName() + ": the folder does not exist";
        return false;
    }
    return true;
}

bool AudioFileIO::writeFloatWav (const juce::File& file, const Audio& audio, juce::String& error)
{
    if (! checkWritableTarget (file, error))
        return false;

    juce::TemporaryFile temporary (file);
    {
        auto stream = temporary.getFile().createOutputStream();
        if (stream == nullptr)
        {
            error = "cannot write " + file.getFullPathName();
            return false;
        }

        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (
            wav.createWriterFor (stream.get(), audio.sampleRate, (unsigned int) audio.samples.getNumChannels(), 32, {}, 0));
        if (writer == nullptr)
        {
            error = "cannot write " + file.getFullPathName() + " as 32-bit float WAV";
            return false;
        }
        stream.release(); // the writer owns it now

        // Sample data of 32 bits from a float buffer is written as IEEE float.
        if (! writer->writeFromAudioSampleBuffer (audio.samples, 0, audio.samples.getNumSamples()))
        {
            error = "cannot write " + file.getFullPathName() + ": writing the samples failed";
            return false;
        }
    }

    if (! temporary.overwriteTargetFileWithTemporary())
    {
        error = "cannot write " + file.getFullPathName();
        return false;
    }
    return true;
}

bool AudioFileIO::writeBytes (const juce::File& file, const juce::MemoryBlock& bytes, juce::String& error)
{
    if (! checkWritableTarget (file, error))
        return false;

    juce::TemporaryFile temporary (file);
    if (! temporary.getFile().replaceWithData (bytes.getData(), bytes.getSize())
        || ! temporary.overwriteTargetFileWithTemporary())
    {
        error = "cannot write " + file.getFullPathName();
        return false;
    }
    return true;
}
