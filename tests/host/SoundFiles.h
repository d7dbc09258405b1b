#pragma once

#include <juce_core/juce_core.h>

#include <vector>

/** Sound files for the input tests, written and decoded by libsndfile (the
    library sndfile-convert is built on), and the byte surgery that turns
    them into what other writers leave: a cut, a lying size, a placeholder. */
namespace SoundFiles
{
    /** Interleaved 16-bit frames: a sine per channel, each at its own pitch,
        so that a frame or channel out of place shows. */
    std::vector<short> tone (int channels, int frames);

    /** Writes interleaved 16-bit frames in a libsndfile format (SF_FORMAT_...). */
    juce::File write (const juce::File& file, int format, int channels, int sampleRate, const std::vector<short>& frames);

    /** Writes interleaved float frames in a libsndfile format, quantised to
        the format's sample size. */
    juce::File write (const juce::File& file, int format, int channels, int sampleRate, const std::vector<float>& frames);

    /** The bytes of the 16-bit file write() makes, written through `scratch`,
        which is removed after. */
    juce::MemoryBlock encoded (const juce::File& scratch, int format, int channels, int sampleRate, const std::vector<short>& frames);

    /** Every frame libsndfile decodes from `file`, interleaved, as floats. */
    std::vector<float> decode (const juce::File& file);

    /** The 16-bit frames as the decoder gives them. */
    std::vector<float> asFloat (const std::vector<short>& frames);

    /** What the host's reader delivers of a file, interleaved: every frame
        up to the end, or up to where it stopped and why. */
    struct HostReading
    {
        std::vector<float> samples;
        /** Why it refused the file or stopped reading it; empty when it read to the end. */
        juce::String problem;
        int channels = 0;
    };
    HostReading readByHost (const juce::File& file, int blockSize = 4096);

    juce::MemoryBlock bytesOf (const juce::File& file);
    juce::File writeBytes (const juce::File& file, const juce::MemoryBlock& bytes);

    /** Offset of the first chunk header with this id after `from`; -1 if none. */
    int findChunk (const juce::MemoryBlock& bytes, const char* id, int from = 12);

    /** An ID3v2.`version` tag whose body is `bodyBytes` of padding; with
        `footer`, the 2.4 footer flag and the 10-byte footer after the body. */
    juce::MemoryBlock id3Tag (int version, int bodyBytes, bool footer = false);

    /** A 128-byte ID3v1 tag, as `id3v2 -1` appends one. */
    juce::MemoryBlock id3v1Tag();

    /** An APEv2 tag as taggers append one: a header, one item, a footer;
        without `withHeader`, the item and the footer, whose flags say so. */
    juce::MemoryBlock apeTag (bool withHeader = true);

    /** An ID3v2.3 tag as taggers write one, no footer: a title, and a
        picture of `pictureBytes` (cover art makes a tag large). */
    juce::MemoryBlock id3v23Tag (int pictureBytes);

    /** A whole ID3v2.3 tag of `bytes` bytes (20 at least), without a
        footer: one title frame fills it. */
    juce::MemoryBlock titleId3v2 (int bytes);

    /** Full-scale 16-bit mono noise, as bytes: white noise the flac command
        stores verbatim, so that its coded frames hold these bytes too. */
    juce::MemoryBlock noiseBytes (int frames);

    /** 16-bit samples, as the decoder gives them. */
    std::vector<float> samplesOf16 (const juce::MemoryBlock& bytes, bool bigEndian);

    /** `prefix` followed by `bytes`. */
    juce::MemoryBlock joined (const juce::MemoryBlock& prefix, const juce::MemoryBlock& bytes);

    /** A WAV ("RIFF", or big-endian "RIFX") with 24 bits per sample and a
        block align of 4 per channel, as ALSA's recorder writes it: the plain
        PCM tag, or with `extensible` a PCM sub-format. `blocks` are the
        interleaved 4-byte blocks as 32-bit words, written in the file's byte
        order. */
    juce::MemoryBlock wav24In4 (const char* container, int channels, int sampleRate,
                                const std::vector<juce::int32>& blocks, bool extensible = false);

    /** A little-endian WAV with a 16-byte fmt chunk holding these fields as
        they are given, whether they agree or not, and `data` as its samples. */
    juce::MemoryBlock plainWav (int formatTag, int channels, int sampleRate, int blockAlign, int bitsPerSample,
                                const juce::MemoryBlock& data);

    /** The chunk `id` with `body`, padded to an even length. */
    juce::MemoryBlock chunk (const char* id, const juce::MemoryBlock& body);

    void putLittleEndian32 (juce::MemoryBlock& bytes, int offset, juce::uint32 value);
    void putBigEndian32 (juce::MemoryBlock& bytes, int offset, juce::uint32 value);
    void putLittleEndian64 (juce::MemoryBlock& bytes, int offset, juce::uint64 value);
    juce::uint64 littleEndian64At (const juce::MemoryBlock& bytes, int offset);
}
