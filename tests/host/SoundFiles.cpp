#include "SoundFiles.h"

#include <sndfile.h>

#include <cmath>
#include <cstring>

namespace SoundFiles
{
    std::vector<short> tone (int channels, int frames)
    {
        std::vector<short> samples ((size_t) (channels * frames));
        for (int i = 0; i < frames; ++i)
            for (int c = 0; c < channels; ++c)
                samples[(size_t) (i * channels + c)] = (short) std::lround (12000.0 * std::sin (0.01 * (c + 1) * i));
        return samples;
    }

    juce::File write (const juce::File& file, int format, int channels, int sampleRate, const std::vector<short>& frames)
    {
        SF_INFO info {};
        info.format = format;
        info.channels = channels;
        info.samplerate = sampleRate;
        if (auto* out = sf_open (file.getFullPathName().toRawUTF8(), SFM_WRITE, &info))
        {
            // As floats, so that a float file holds the same values a PCM one decodes to.
            const auto samples = asFloat (frames);
            sf_writef_float (out, samples.data(), (sf_count_t) samples.size() / channels);
            sf_close (out);
        }
        return file;
    }

    std::vector<float> decode (const juce::File& file)
    {
        SF_INFO info {};
        std::vector<float> samples;
        auto* in = sf_open (file.getFullPathName().toRawUTF8(), SFM_READ, &info);
        if (in == nullptr)
            return samples;
        std::vector<float> block ((size_t) (4096 * info.channels));
        for (sf_count_t got; (got = sf_readf_float (in, block.data(), 4096)) > 0;)
            samples.insert (samples.end(), block.begin(), block.begin() + got * info.channels);
        sf_close (in);
        return samples;
    }

    std::vector<float> asFloat (const std::vector<short>& frames)
    {
        std::vector<float> samples (frames.size());
        for (size_t i = 0; i < frames.size(); ++i)
            samples[i] = (float) frames[i] / 32768.0f;
        return samples;
    }

    juce::MemoryBlock bytesOf (const juce::File& file)
    {
        juce::MemoryBlock bytes;
        file.loadFileAsData (bytes);
        return bytes;
    }

    juce::File writeBytes (const juce::File& file, const juce::MemoryBlock& bytes)
    {
        file.replaceWithData (bytes.getData(), bytes.getSize());
        return file;
    }

    int findChunk (const juce::MemoryBlock& bytes, const char* id, int from)
    {
        const auto* data = static_cast<const char*> (bytes.getData());
        for (int i = from; i + 8 <= (int) bytes.getSize(); ++i)
            if (std::memcmp (data + i, id, 4) == 0)
                return i;
        return -1;
    }

    void putLittleEndian32 (juce::MemoryBlock& bytes, int offset, juce::uint32 value)
    {
        for (int i = 0; i < 4; ++i)
            bytes[offset + i] = (char) (value >> (8 * i));
    }

    void putBigEndian32 (juce::MemoryBlock& bytes, int offset, juce::uint32 value)
    {
        for (int i = 0; i < 4; ++i)
            bytes[offset + i] = (char) (value >> (8 * (3 - i)));
    }

    void putLittleEndian64 (juce::MemoryBlock& bytes, int offset, juce::uint64 value)
    {
        for (int i = 0; i < 8; ++i)
            bytes[offset + i] = (char) (value >> (8 * i));
    }

    juce::uint64 littleEndian64At (const juce::MemoryBlock& bytes, int offset)
    {
        return (juce::uint64) juce::ByteOrder::littleEndianInt64 (static_cast<const char*> (bytes.getData()) + offset);
    }
}
