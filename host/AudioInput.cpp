#include "AudioInput.h"

namespace
{
    /** Passes a file through and remembers where its reader last sought to:
        the first seek for sample 0 is where the sample data starts. */
    class SeekRecordingStream : public juce::InputStream
    {
    public:
        explicit SeekRecordingStream (std::unique_ptr<juce::InputStream> source) : inner (std::move (source)) {}

        juce::int64 getTotalLength() override         { return inner->getTotalLength(); }
        bool isExhausted() override                   { return inner->isExhausted(); }
        int read (void* destination, int size) override { return inner->read (destination, size); }
        juce::int64 getPosition() override            { return inner->getPosition(); }
        bool setPosition (juce::int64 position) override
        {
            lastSeek = position;
            return inner->setPosition (position);
        }

        juce::int64 lastSeek = -1;

    private:
        std::unique_ptr<juce::InputStream> inner;
    };

    void registerFormats (juce::AudioFormatManager& formats)
    {
        formats.registerFormat (new juce::WavAudioFormat(), true);
        formats.registerFormat (new juce::AiffAudioFormat(), false);
        formats.registerFormat (new juce::FlacAudioFormat(), false);
    }

    /** The frames an uncompressed file can really hold after its data start;
        -1 when that cannot be worked out (a compressed format). */
    juce::int64 framesTheFileHolds (juce::AudioFormatReader& reader, SeekRecordingStream& stream)
    {
        if (reader.getFormatName().containsIgnoreCase ("FLAC") || reader.bitsPerSample == 0)
            return -1;

        juce::AudioBuffer<float> oneFrame ((int) reader.numChannels, 1);
        stream.lastSeek = -1;
        reader.read (&oneFrame, 0, 1, 0, true, true);
        const auto dataStart = stream.lastSeek;
        const auto bytesPerFrame = (juce::int64) reader.numChannels * (juce::int64) (reader.bitsPerSample / 8);
        if (dataStart < 0 || bytesPerFrame <= 0)
            return -1;
        return juce::jmax ((juce::int64) 0, (stream.getTotalLength() - dataStart) / bytesPerFrame);
    }
}

AudioInput::~AudioInput() = default;

std::unique_ptr<AudioInput> AudioInput::open (const juce::File& file, juce::String& error)
{
    const auto path = file.getFullPathName();
    if (! file.existsAsFile())
    {
        error = "cannot read " + path + ": no such file";
        return nullptr;
    }

    auto fileStream = file.createInputStream();
    if (fileStream == nullptr)
    {
        error = "cannot read " + path + ": it cannot be opened";
        return nullptr;
    }

    juce::AudioFormatManager formats;
    registerFormats (formats);
    auto* stream = new SeekRecordingStream (std::move (fileStream));
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (std::unique_ptr<juce::InputStream> (stream)));
    if (reader == nullptr)
    {
        error = "cannot read " + path + ": not a WAV file, nor an AIFF or FLAC file";
        return nullptr;
    }

    if (reader->numChannels < 1 || reader->lengthInSamples < 0)
    {
        error = "cannot read " + path + ": unsupported channel count or length";
        return nullptr;
    }
    if (! (reader->sampleRate >= lowestRate && reader->sampleRate <= highestRate))
    {
        error = "cannot read " + path + ": a sample rate of " + juce::String ((juce::int64) reader->sampleRate)
              + " Hz is outside what a host runs at (" + juce::String ((juce::int64) lowestRate) + " to "
              + juce::String ((juce::int64) highestRate) + " Hz)";
        return nullptr;
    }

    std::unique_ptr<AudioInput> input (new AudioInput());
    input->displayName = path;
    input->channels = (int) reader->numChannels;
    input->rate = reader->sampleRate;
    input->declaredFrames = reader->lengthInSamples;
    input->frames = reader->lengthInSamples;
    // The reader is owned below and the stream by the reader, so the stream
    // outlives every use here.
    if (const auto holds = framesTheFileHolds (*reader, *stream); holds >= 0)
        input->frames = juce::jmin (input->frames, holds);
    input->reader = std::move (reader);
    return input;
}

std::unique_ptr<AudioInput> AudioInput::fromBuffer (juce::AudioBuffer<float> samples, double sampleRate,
                                                    const juce::String& name)
{
    std::unique_ptr<AudioInput> input (new AudioInput());
    input->displayName = name;
    input->channels = samples.getNumChannels();
    input->rate = sampleRate;
    input->frames = input->declaredFrames = samples.getNumSamples();
    input->memory = std::move (samples);
    return input;
}

bool AudioInput::read (juce::AudioBuffer<float>& block, int numSamples, juce::int64 position)
{
    if (reader != nullptr)
        return reader->read (&block, 0, numSamples, position, true, true);

    for (int channel = 0; channel < channels; ++channel)
        block.copyFrom (channel, 0, memory, channel, (int) position, numSamples);
    return true;
}
