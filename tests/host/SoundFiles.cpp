/*
 * Builds and inspects sound-file bytes for the host tests. libsndfile writes and decodes real
 * files, while hand-assembled byte sequences supply tags, chunks and WAV headers that tests splice
 * onto or into them. Every write of 16-bit frames goes through the float overload of write, after
 * asFloat scales them, and encoded reads the written file back as bytes. The put and At helpers
 * patch or read fixed-width fields in place once a layout is built, as plainWav does for its RIFF
 * size. readByHost drives the host's own reader block by block and collects what it delivers, so
 * tests can compare it with decode.
 */
#include "SoundFiles.h"

#include "AudioInput.h"

#include <sndfile.h>

#include <cmath>
#include <cstring>
#include <random>

namespace SoundFiles
{
    std::vector<short> tone (int channels, int frames)
    {
        // Interleaved: the sample of frame i and channel c sits at i * channels + c. Channel c
        // steps 0.01 * (c + 1) radians per frame, and the 12000 amplitude stays well inside the
        // range of a short.
        std::vector<short> samples ((size_t) (channels * frames));
        for (int i = 0; i < frames; ++i)
            for (int c = 0; c < channels; ++c)
                samples[(size_t) (i * channels + c)] = (short) std::lround (12000.0 * std::sin (0.01 * (c + 1) * i));
        return samples;
    }

    juce::File write (const juce::File& file, int format, int channels, int sampleRate, const std::vector<short>& frames)
    {
        // As floats, so that a float file holds the same values a PCM one decodes to.
        return write (file, format, channels, sampleRate, asFloat (frames));
    }

    // If sf_open fails, nothing is written, but the file is still returned to the caller.
    juce::File write (const juce::File& file, int format, int channels, int sampleRate, const std::vector<float>& frames)
    {
        SF_INFO info {};
        info.format = format;
        info.channels = channels;
        info.samplerate = sampleRate;
        if (auto* out = sf_open (file.getFullPathName().toRawUTF8(), SFM_WRITE, &info))
        {
            // The frame count is samples divided by channels, so integer division drops any
            // trailing partial frame.
            sf_writef_float (out, frames.data(), (sf_count_t) frames.size() / channels);
            sf_close (out);
        }
        return file;
    }

    juce::MemoryBlock encoded (const juce::File& scratch, int format, int channels, int sampleRate, const std::vector<short>& frames)
    {
        // The scratch file exists only long enough for its bytes to be read back.
        auto bytes = bytesOf (write (scratch, format, channels, sampleRate, frames));
        scratch.deleteFile();
        return bytes;
    }

    std::vector<float> decode (const juce::File& file)
    {
        SF_INFO info {};
        std::vector<float> samples;
        auto* in = sf_open (file.getFullPathName().toRawUTF8(), SFM_READ, &info);
        // A file libsndfile cannot open gives an empty vector rather than an error.
        if (in == nullptr)
            return samples;
        std::vector<float> block ((size_t) (4096 * info.channels));
        // got counts frames, so got * channels samples are copied each pass; the loop stops when a
        // read returns 0.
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
        // Every byte offset from `from` onward is tried, not just chunk boundaries, so an id
        // spelled inside a body also matches. The bound requires 8 bytes left, room for an id and
        // its size.
        for (int i = from; i + 8 <= (int) bytes.getSize(); ++i)
            if (std::memcmp (data + i, id, 4) == 0)
                return i;
        return -1;
    }

    juce::MemoryBlock id3Tag (int version, int bodyBytes, bool footer)
    {
        // A 10-byte header: "ID3", version, revision 0, flags, then the size as four 7-bit bytes.
        // For example, bodyBytes 300 gives size bytes 0, 0, 2, 44.
        juce::MemoryOutputStream out;
        out << "ID3";
        out.writeByte ((char) version);
        out.writeByte (0);
        out.writeByte ((char) (footer ? 0x10 : 0));
        for (const int shift : { 21, 14, 7, 0 })
            out.writeByte ((char) ((bodyBytes >> shift) & 0x7F));
        for (int i = 0; i < bodyBytes; ++i)
            out.writeByte (0);
        if (footer)
        {
            out << "3DI";
            // The footer is "3DI" followed by a copy of header bytes 3 to 9, so its version, flags
            // and size mirror the header's.
            out.write (static_cast<const char*> (out.getData()) + 3, 7);
        }
        return out.getMemoryBlock();
    }

    juce::MemoryBlock id3v1Tag()
    {
        // Zero-filled, with only the first 10 bytes set.
        juce::MemoryBlock tag (128, true);
        tag.copyFrom ("TAGA title", 0, 10);
        return tag;
    }

    juce::MemoryBlock apeTag (bool withHeader)
    {
        juce::MemoryOutputStream item;
        // One item: a 5-byte value size, zero flags, the key and its NUL, then the value, which is
        // 19 bytes in all.
        item.writeInt (5);
        item.writeInt (0);
        item << "Title";
        item.writeByte (0);
        item << "words";
        const auto fields = [&] (juce::MemoryOutputStream& out, bool header)
        {
            out << "APETAGEX";
            out.writeInt (2000);
            // The size counts the items plus the 32-byte footer but not the header, so it is 51
            // here.
            out.writeInt ((int) item.getDataSize() + 32);
            out.writeInt (1);
            // Bit 31: the tag has a header; bit 29: this is it.
            out.writeInt ((int) ((withHeader ? 0x80000000u : 0) | (header ? 0x20000000u : 0)));
            out.writeInt64 (0);
        };
        juce::MemoryOutputStream tag;
        if (withHeader)
            fields (tag, true);
        tag.write (item.getData(), item.getDataSize());
        // The footer is always last, whether or not a header was written.
        fields (tag, false);
        return tag.getMemoryBlock();
    }

    juce::MemoryBlock id3v23Tag (int pictureBytes)
    {
        juce::MemoryOutputStream frames;
        const auto frame = [&frames] (const char* id, const juce::MemoryBlock& body)
        {
            // An ID3v2.3 frame header is the id, a big-endian 32-bit body size and two flag bytes,
            // 10 bytes before the body.
            frames << id;
            frames.writeIntBigEndian ((int) body.getSize());
            frames.writeShort (0);
            frames.write (body.getData(), body.getSize());
        };
        frame ("TIT2", juce::MemoryBlock ("\0Noise", 6));
        juce::MemoryOutputStream picture;
        picture.write ("\0image/jpeg\0\3\0", 14);
        // The fixed seed makes the picture bytes identical on every run.
        std::mt19937 random (7);
        for (int i = 0; i < pictureBytes; ++i)
            picture.writeByte ((char) random());
        frame ("APIC", picture.getMemoryBlock());

        juce::MemoryOutputStream tag;
        tag.write ("ID3\3\0\0", 6);
        const auto size = (int) frames.getDataSize();
        // The syncsafe size covers the frames only, not the 10-byte header.
        for (const int shift : { 21, 14, 7, 0 })
            tag.writeByte ((char) ((size >> shift) & 0x7F));
        tag.write (frames.getData(), frames.getDataSize());
        return tag.getMemoryBlock();
    }

    juce::MemoryBlock titleId3v2 (int bytes)
    {
        juce::MemoryOutputStream tag;
        tag.write ("ID3\3\0\0\0\0\0", 9);
        // Only the last size byte is written, so bytes - 10 must fit in 7 bits, which means bytes
        // up to 137. For bytes 40, the header size is 30, the frame size 20, and the body is one
        // encoding byte plus 19 't's.
        tag.writeByte ((char) (bytes - 10));
        tag << "TIT2";
        tag.writeIntBigEndian (bytes - 20);
        tag.writeShort (0);
        tag.writeByte (0);
        // Padding with 't' until the total reaches `bytes` makes the body exactly bytes - 20.
        while ((int) tag.getDataSize() < bytes)
            tag << "t";
        return tag.getMemoryBlock();
    }

    juce::MemoryBlock noiseBytes (int frames)
    {
        // Two bytes per 16-bit mono frame, with a fixed seed so the noise repeats.
        juce::MemoryBlock bytes ((size_t) frames * 2);
        std::mt19937 random (44);
        for (size_t i = 0; i < bytes.getSize(); ++i)
            bytes[i] = (char) random();
        return bytes;
    }

    std::vector<float> samplesOf16 (const juce::MemoryBlock& bytes, bool bigEndian)
    {
        const auto* b = static_cast<const unsigned char*> (bytes.getData());
        std::vector<float> samples;
        // A trailing odd byte is ignored. The int16 cast restores the sign before scaling.
        for (size_t i = 0; i + 2 <= bytes.getSize(); i += 2)
            samples.push_back ((float) (juce::int16) (bigEndian ? b[i] << 8 | b[i + 1] : b[i] | b[i + 1] << 8) / 32768.0f);
        return samples;
    }

    juce::MemoryBlock joined (const juce::MemoryBlock& prefix, const juce::MemoryBlock& bytes)
    {
        auto result = prefix;
        result.append (bytes.getData(), bytes.getSize());
        return result;
    }

    juce::MemoryBlock wav24In4 (const char* container, int channels, int sampleRate,
                                const std::vector<juce::int32>& blocks, bool extensible)
    {
        // Only "RIFX" switches every multi-byte field to big-endian; any other container string is
        // written little-endian.
        const bool bigEndian = std::strcmp (container, "RIFX") == 0;
        juce::MemoryOutputStream out;
        const auto put16 = [&] (int value) { bigEndian ? out.writeShortBigEndian ((short) value) : out.writeShort ((short) value); };
        const auto put32 = [&] (juce::int64 value)
        {
            bigEndian ? out.writeIntBigEndian ((int) (juce::uint32) value) : out.writeInt ((int) (juce::uint32) value);
        };

        const auto dataBytes = (juce::int64) blocks.size() * 4;
        const int formatBytes = extensible ? 40 : 16;
        out << container;
        // The RIFF size counts everything after its own field: "WAVE", the fmt header and body,
        // the data header and the data. For mono, three blocks and no extension, that is 4 + 8 +
        // 16 + 8 + 12 = 48.
        put32 (4 + 8 + formatBytes + 8 + dataBytes);
        out << "WAVEfmt ";
        put32 (formatBytes);
        put16 (extensible ? 0xFFFE : 1);
        put16 (channels);
        put32 (sampleRate);
        // The byte rate and block align assume 4 bytes per sample, while bits per sample says 24.
        put32 ((juce::int64) sampleRate * channels * 4);
        put16 (channels * 4);
        put16 (24);
        if (extensible)
        {
            // The extension size of 22, the valid bits and the channel mask precede the sub-format
            // GUID.
            put16 (22);
            put16 (24);
            put32 (channels == 1 ? 4 : 3);
            // The PCM sub-format GUID, its first field in the file's byte order.
            put32 (1);
            const unsigned char pcm[] = { 0, 0, 0x10, 0, 0x80, 0, 0, 0xAA, 0, 0x38, 0x9B, 0x71 };
            out.write (pcm, sizeof (pcm));
        }
        out << "data";
        put32 (dataBytes);
        // Each block is one 32-bit word in the file's byte order, so the caller controls where the
        // 24 valid bits lie.
        for (const auto block : blocks)
            put32 (block);
        return out.getMemoryBlock();
    }

    juce::MemoryBlock plainWav (int formatTag, int channels, int sampleRate, int blockAlign, int bitsPerSample,
                                const juce::MemoryBlock& data)
    {
        juce::MemoryOutputStream fields;
        fields.writeShort ((short) formatTag);
        fields.writeShort ((short) channels);
        fields.writeInt (sampleRate);
        // The byte rate is derived from blockAlign alone, so mismatched channels or bits are left
        // as given.
        fields.writeInt (sampleRate * blockAlign);
        fields.writeShort ((short) blockAlign);
        fields.writeShort ((short) bitsPerSample);

        juce::MemoryOutputStream out;
        out << "RIFF";
        // This is a placeholder, patched below once the total length is known.
        out.writeInt (0);
        out << "WAVE";
        const auto format = chunk ("fmt ", fields.getMemoryBlock());
        out.write (format.getData(), format.getSize());
        const auto samples = chunk ("data", data);
        out.write (samples.getData(), samples.getSize());
        auto bytes = out.getMemoryBlock();
        // The RIFF size is the total minus the 8 bytes of "RIFF" and the size field itself.
        putLittleEndian32 (bytes, 4, (juce::uint32) bytes.getSize() - 8);
        return bytes;
    }

    juce::MemoryBlock chunk (const char* id, const juce::MemoryBlock& body)
    {
        juce::MemoryOutputStream out;
        out.write (id, 4);
        // The size field records the unpadded body length; any pad byte added below is not
        // counted.
        out.writeInt ((int) body.getSize());
        out.write (body.getData(), body.getSize());
        if (body.getSize() % 2 != 0)
            out.writeByte (0);
        return out.getMemoryBlock();
    }

    void putLittleEndian32 (juce::MemoryBlock& bytes, int offset, juce::uint32 value)
    {
        // Least significant byte first. The offset must leave 4 bytes inside the block.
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
        // This reads 8 bytes as little-endian whatever the host's byte order.
        return (juce::uint64) juce::ByteOrder::littleEndianInt64 (static_cast<const char*> (bytes.getData()) + offset);
    }

    HostReading readByHost (const juce::File& file, int blockSize)
    {
        HostReading reading;
        auto input = AudioInput::open (file, reading.problem);
        // If the reader refuses the file, the problem is filled in by open, channels stays 0 and
        // samples stays empty.
        if (input == nullptr)
            return reading;
        reading.channels = input->numChannels();
        input->prepareToRead (blockSize);
        juce::AudioBuffer<float> block (input->numChannels(), blockSize);
        for (;;)
        {
            // With a known length, the request never passes the remaining frames. For length 10000
            // and block 4096, the requests are 4096, 4096 and 1808, then 0, which ends the loop.
            // With an unknown length, every request is blockSize until read returns 0.
            const auto wanted = input->lengthIsKnown() ? (int) juce::jmin ((juce::int64) blockSize, input->length() - input->framesRead()) : blockSize;
            const auto got = wanted > 0 ? input->read (block, wanted) : 0;
            // A negative count means failure. The samples gathered so far are kept alongside the
            // reader's reason.
            if (got < 0)
            {
                reading.problem = input->problem();
                return reading;
            }
            if (got == 0)
                return reading;
            // This re-interleaves the channel buffers frame by frame into the flat sample list.
            for (int i = 0; i < got; ++i)
                for (int c = 0; c < input->numChannels(); ++c)
                    reading.samples.push_back (block.getSample (c, i));
        }
    }
}
