#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

/** The audio a render reads, block by block: a WAV, AIFF or FLAC file opened
    through the framework's own readers, or a buffer already in memory (the
    built-in demo phrase). Nothing is sized from what a file declares: a block
    is read into the caller's buffer when it is needed, so memory stays the
    same whatever the header claims. */
class AudioInput
{
public:
    /** Rates a host would run at; a header outside them is refused. */
    static constexpr double lowestRate = 8000.0;
    static constexpr double highestRate = 768000.0;

    /** Opens a file; nullptr with a message when it cannot be read. */
    static std::unique_ptr<AudioInput> open (const juce::File& file, juce::String& error);

    /** Reads from a buffer kept in memory. */
    static std::unique_ptr<AudioInput> fromBuffer (juce::AudioBuffer<float> samples, double sampleRate,
                                                   const juce::String& name);

    ~AudioInput();

    const juce::String& name() const noexcept         { return displayName; }
    int numChannels() const noexcept                   { return channels; }
    double sampleRate() const noexcept                 { return rate; }
    /** The frames that will be rendered: what the file really holds. */
    juce::int64 length() const noexcept                { return frames; }
    /** The frames the header declares; more than length() when the file is cut short. */
    juce::int64 declaredLength() const noexcept        { return declaredFrames; }

    /** Reads `numSamples` frames from `position` into the start of `block`,
        which has at least numChannels() channels. */
    bool read (juce::AudioBuffer<float>& block, int numSamples, juce::int64 position);

private:
    AudioInput() = default;

    juce::String displayName;
    int channels = 0;
    double rate = 0.0;
    juce::int64 frames = 0;
    juce::int64 declaredFrames = 0;
    std::unique_ptr<juce::AudioFormatReader> reader;
    juce::AudioBuffer<float> memory;
};
