#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

/** The audio a render reads, block by block: a WAV (PCM, float, extensible,
    RF64), AIFF/AIFC or FLAC file decoded by libsndfile, or a buffer already in
    memory (the built-in demo phrase). Only a regular file is opened, and only
    one that starts like one of those formats (after any ID3 tags in front of
    it, which some taggers write); a header the decoder cannot follow is
    refused saying what is wrong with it; 24-bit samples in 4-byte blocks are
    read from the three bytes all of the data shows they are in, or refused
    where that cannot be told; the channel count and rate are
    checked before anything is sized from them, and a block holds only frames
    that were really decoded, and only those the host's own reading of the
    container holds (the decoder is never let read past where that reading
    ends the samples, into a chunk or a tag): a file that ends before the length its header
    claims, or cannot be decoded, stops the read with a reason instead of
    turning into silence. A length its writer could not know (a FLAC that
    counts no frames, the placeholder sizes a tool streaming to a pipe leaves)
    is no claim: such a file is read to its end. */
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
    /** The frames the file holds as its header declares them, all of which
        a complete read delivers; meaningful only when lengthIsKnown(). For
        a file a writer streamed, the frames up to the end of the file or to
        the tags appended to it: those found only as its sound is read (an
        ID3v2 tag that starts more than a MiB before the end) shorten it
        then, and a read past the new length delivers nothing. */
    juce::int64 length() const noexcept                { return frames; }
    /** False for a file whose writer could not know its length: it is read
        until the decoder reaches its end. */
    bool lengthIsKnown() const noexcept                { return knownLength; }
    /** The frames delivered so far. */
    juce::int64 framesRead() const noexcept            { return position; }

    /** Sizes the decoding buffer for blocks of up to `maxBlockSize` frames,
        so that reading allocates nothing. */
    void prepareToRead (int maxBlockSize);

    /** Reads up to `maxSamples` frames into the start of `block`, which has
        at least numChannels() channels, and returns how many it delivered:
        fewer only at the end of a file of unknown length (0 once past it).
        -1 when the read failed, a file of known length that ends early
        included (one whose header claims more than the file holds fails at
        once); then problem() says why and the block is not to be used. */
    int read (juce::AudioBuffer<float>& block, int maxSamples);

    /** Reads exactly `numSamples` frames; false when fewer could be read. */
    bool readNext (juce::AudioBuffer<float>& block, int numSamples)   { return read (block, numSamples) == numSamples; }

    /** Why the last read failed. */
    const juce::String& problem() const noexcept      { return lastProblem; }

private:
    struct Decoder;

    AudioInput();
    int readLowerThreeBytes (int maxSamples);
    /** Why the decoder delivered fewer frames than asked for, `delivered`
        in all; empty where the sound ends there. */
    juce::String whyTheSoundStopped (juce::int64 delivered) const;

    juce::String displayName;
    int channels = 0;
    double rate = 0.0;
    juce::int64 frames = 0;
    bool knownLength = true;
    bool cutShort = false;
    bool flac = false;
    /** Where the file's audio (after any tags in front of it) and its sound end. */
    juce::int64 soundStart = 0;
    juce::int64 soundEnd = 0;
    /** The sound was read to its end. */
    bool ended = false;
    /** 24-bit samples in the lower three bytes of 4-byte blocks, decoded
        as 32-bit words. */
    bool lowerThreeBytes = false;
    juce::int64 position = 0;
    std::unique_ptr<Decoder> decoder;
    std::vector<float> interleaved;
    std::vector<int> interleavedWords;
    juce::AudioBuffer<float> memory;
    juce::String lastProblem;
};
