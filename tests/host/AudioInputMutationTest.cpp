// Seeds of every container the reader takes, with tags in front and chunks
// and tags after their samples, cut at every length, with every byte
// flipped and every size field rewritten: whatever the reader makes of
// each, it delivers no sample made of bytes that are not the seed's sound.
// Every seed's sound is the byte 0xA5 throughout (no character, so that no
// sound starts like a chunk id), so a sample that holds any other byte came
// from somewhere else, or from a byte the mutation flipped.
#include "AudioInput.h"
#include "HostTestFolder.h"
#include "SoundFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <iostream>
#include <limits>
#include <optional>
#include <set>
#include <sndfile.h>

namespace
{
    constexpr unsigned char soundByte = 0xA5;
    constexpr int soundFrames = 64;
    constexpr int soundBytes = soundFrames * 4; // stereo, 16 bits

    /** A 4- or 8-byte size field of a seed, and its byte order. */
    struct SizeField
    {
        int offset;
        int width;
        bool bigEndian;
    };

    struct Seed
    {
        juce::String name;
        juce::MemoryBlock bytes;
        int soundStart = 0;
        int soundEnd = 0;
        std::vector<SizeField> sizes;
        bool flac = false;
        /** Its sizes are a streaming writer's placeholders: only the tags' own bytes say where its sound ends. */
        bool streamed = false;
        /** Its size fields: where its container starts, and the offsets of
            the container's size, the sample chunk's, ds64's two and COMM's
            frame count (0 where it has none). */
        struct Sizes { int containerStart = 0, container = 0, samples = 0, ds64Container = 0, ds64Samples = 0, frames = 0; bool bigEndian = false; };
        std::optional<Sizes> declared;
    };

    /** Writes a seed, noting where its size fields and its sound lie. */
    class SeedWriter
    {
    public:
        explicit SeedWriter (bool bigEndianSizes) : bigEndian (bigEndianSizes) {}

        SeedWriter& text (const char* characters)                { out.write (characters, std::strlen (characters)); return *this; }
        SeedWriter& bytes (const juce::MemoryBlock& block)       { out.write (block.getData(), block.getSize()); return *this; }
        SeedWriter& u16 (int value)
        {
            bigEndian ? out.writeShortBigEndian ((short) value) : out.writeShort ((short) value);
            return *this;
        }
        SeedWriter& u32 (juce::uint32 value)
        {
            bigEndian ? out.writeIntBigEndian ((int) value) : out.writeInt ((int) value);
            return *this;
        }
        /** A size field; its value is set later with setSize(). */
        int size32()
        {
            const auto at = (int) out.getPosition();
            seed.sizes.push_back ({ at, 4, bigEndian });
            u32 (0);
            return at;
        }
        int size64()
        {
            const auto at = (int) out.getPosition();
            seed.sizes.push_back ({ at, 8, false });
            out.writeInt64 (0);
            return at;
        }
        SeedWriter& sound (int count = soundBytes)
        {
            seed.soundStart = (int) out.getPosition();
            for (int i = 0; i < count; ++i)
                out.writeByte ((char) soundByte);
            seed.soundEnd = (int) out.getPosition();
            return *this;
        }
        int position() { return (int) out.getPosition(); }

        Seed finish (const juce::String& name, const std::vector<std::pair<int, juce::uint64>>& sizes)
        {
            seed.name = name;
            seed.bytes = out.getMemoryBlock();
            for (const auto& [at, value] : sizes)
                put (seed.bytes, at, value);
            return seed;
        }

        void put (juce::MemoryBlock& bytes, int at, juce::uint64 value) const
        {
            const auto field = std::find_if (seed.sizes.begin(), seed.sizes.end(), [at] (const SizeField& f) { return f.offset == at; });
            const auto width = field != seed.sizes.end() ? field->width : 4;
            for (int i = 0; i < width; ++i)
                bytes[at + i] = (char) (value >> (8 * (bigEndian && width == 4 ? width - 1 - i : i)));
        }

    private:
        bool bigEndian;
        juce::MemoryOutputStream out;
        Seed seed;
    };

    /** An ID3v2.4 tag with its footer, as taggers append one. */
    juce::MemoryBlock id3v2WithFooter()
    {
        return SoundFiles::id3Tag (4, 30, true);
    }

    juce::MemoryBlock listChunk (bool bigEndian)
    {
        SeedWriter list (bigEndian);
        list.text ("LIST").u32 (16).text ("INFOISFT").u32 (4).text ("sox").bytes (juce::MemoryBlock (1, true));
        return list.finish ("", {}).bytes;
    }

    Seed wav (const char* container, const juce::MemoryBlock& before, const juce::MemoryBlock& after)
    {
        const bool rf64 = std::strcmp (container, "RF64") == 0 || std::strcmp (container, "BW64") == 0;
        const bool bigEndian = std::strcmp (container, "RIFX") == 0;
        SeedWriter w (bigEndian);
        w.bytes (before).text (container);
        const auto riff = w.size32();
        const auto start = w.position() - 8;
        w.text ("WAVE");
        int ds64Riff = 0, ds64Data = 0;
        if (rf64)
        {
            w.text ("ds64").u32 (28);
            ds64Riff = w.size64();
            ds64Data = w.size64();
            w.size64();
            w.u32 (0);
        }
        w.text ("fmt ").u32 (16).u16 (1).u16 (2).u32 (48000).u32 (48000 * 4).u16 (4).u16 (16);
        w.text ("data");
        const auto data = w.size32();
        w.sound();
        const auto end = w.position();
        w.bytes (listChunk (bigEndian)).bytes (after);
        const auto containerBytes = (juce::uint64) (w.position() - (int) after.getSize() - start - 8);
        juce::ignoreUnused (end);
        auto seed = rf64 ? w.finish (juce::String (container) + "-seed", { { riff, 0xFFFFFFFFu }, { ds64Riff, containerBytes },
                                                                          { ds64Data, soundBytes }, { data, 0xFFFFFFFFu } })
                         : w.finish (juce::String (container) + "-seed", { { riff, containerBytes }, { data, soundBytes } });
        seed.declared = Seed::Sizes { start, riff, data, ds64Riff, ds64Data, 0, bigEndian };
        return seed;
    }

    /** What a writer to a pipe leaves: placeholder sizes, the samples, then a tag a tagger appended. */
    Seed streamedWav (juce::uint32 dataPlaceholder, juce::uint32 riffPlaceholder, const juce::MemoryBlock& after)
    {
        SeedWriter w (false);
        w.text ("RIFF");
        const auto riff = w.size32();
        w.text ("WAVE").text ("fmt ").u32 (16).u16 (1).u16 (2).u32 (48000).u32 (48000 * 4).u16 (4).u16 (16);
        w.text ("data");
        const auto data = w.size32();
        w.sound().bytes (after);
        auto seed = w.finish ("streamed-wav-" + juce::String::toHexString ((int) dataPlaceholder), { { riff, riffPlaceholder }, { data, dataPlaceholder } });
        seed.streamed = true;
        seed.declared = Seed::Sizes { 0, riff, data, 0, 0, 0, false };
        return seed;
    }

    Seed aiff (bool aifc, const juce::MemoryBlock& before, const juce::MemoryBlock& after, bool streamed = false)
    {
        SeedWriter w (true);
        w.bytes (before).text ("FORM");
        const auto form = w.size32();
        const auto start = w.position() - 8;
        w.text (aifc ? "AIFC" : "AIFF");
        if (aifc)
            w.text ("FVER").u32 (4).u32 (0xA2805140u);
        w.text ("COMM").u32 (aifc ? 24 : 18).u16 (2);
        const auto frames = w.size32();
        // 16 bits at 48 kHz as an 80-bit float.
        w.u16 (16).u16 (0x400E).u32 (0xBB800000u).u32 (0);
        if (aifc)
            w.text ("twos").u16 (0);
        w.text ("SSND");
        const auto ssnd = w.size32();
        const auto offset = w.size32();
        w.u32 (0).sound();
        if (! streamed)
            w.text ("ANNO").u32 (6).text ("a note");
        w.bytes (after);
        const auto formBytes = (juce::uint64) (w.position() - (int) after.getSize() - start - 8);
        const auto sampleBytes = streamed ? 0x7F000000u : (juce::uint32) soundBytes;
        auto seed = w.finish (juce::String (aifc ? "aifc" : "aiff") + (streamed ? "-streamed" : "") + "-seed",
                              { { form, streamed ? (juce::uint64) (ssnd + 12 - start - 8) + sampleBytes : formBytes },
                                { frames, sampleBytes / 4 }, { ssnd, 8 + sampleBytes }, { offset, 0 } });
        seed.streamed = streamed;
        seed.declared = Seed::Sizes { start, form, ssnd, 0, 0, frames, true };
        return seed;
    }

    /** A FLAC that counts no frames, as streaming encoders leave it, its
        sound 0x5A throughout, behind an ID3v2 tag and with an ID3v1 tag after. */
    Seed flac (const HostTestFolder& temp)
    {
        // Written as integers: through floats the samples would be scaled.
        std::vector<short> frames ((size_t) soundFrames * 2, (short) 0xA5A5);
        const auto scratch = temp.file ("seed.flac");
        SF_INFO info {};
        info.format = SF_FORMAT_FLAC | SF_FORMAT_PCM_16;
        info.channels = 2;
        info.samplerate = 48000;
        if (auto* out = sf_open (scratch.getFullPathName().toRawUTF8(), SFM_WRITE, &info))
        {
            sf_writef_short (out, frames.data(), soundFrames);
            sf_close (out);
        }
        auto encoded = SoundFiles::bytesOf (scratch);
        encoded[21] = (char) (encoded[21] & 0xF0);
        for (int i = 22; i < 26; ++i)
            encoded[i] = 0;
        Seed seed;
        seed.name = "flac-seed";
        const auto front = SoundFiles::id3Tag (3, 20);
        seed.bytes = SoundFiles::joined (SoundFiles::joined (front, encoded), SoundFiles::id3v1Tag());
        seed.flac = true;
        seed.soundStart = (int) front.getSize();
        seed.soundEnd = (int) (front.getSize() + encoded.getSize());
        seed.sizes.push_back ({ 6, 4, true });
        return seed;
    }

    std::vector<Seed> seeds (const HostTestFolder& temp)
    {
        return {
            wav ("RIFF", SoundFiles::id3Tag (3, 20), SoundFiles::id3v1Tag()),
            wav ("RIFX", {}, SoundFiles::apeTag()),
            wav ("RF64", {}, id3v2WithFooter()),
            wav ("BW64", SoundFiles::id3Tag (4, 10, true), SoundFiles::id3v1Tag()),
            aiff (false, SoundFiles::id3Tag (3, 20), SoundFiles::id3v1Tag()),
            aiff (true, {}, SoundFiles::apeTag()),
            aiff (false, {}, id3v2WithFooter(), true),
            streamedWav (0xFFFFFFFFu, 0xFFFFFFFFu, SoundFiles::id3v1Tag()),
            streamedWav (0x7FFFF000u, 0x7FFFF000u + 36, SoundFiles::apeTag()),
            streamedWav (0, 36, SoundFiles::joined (SoundFiles::apeTag(), SoundFiles::id3v1Tag())),
            flac (temp),
        };
    }

    /** The values a sample of bytes 0xA5 reads as, in every sample format
        a header could make of them. */
    template <typename Value, typename Bits>
    Value fromBits (Bits bits)
    {
        Value value;
        std::memcpy (&value, &bits, sizeof (value));
        return value;
    }

    std::set<float> soundValues()
    {
        return { (float) (juce::int8) soundByte / 128.0f, ((float) soundByte - 128.0f) / 128.0f,
                 (float) (juce::int16) 0xA5A5 / 32768.0f, (float) (0xA5A5A5 - 0x1000000) / 8388608.0f,
                 (float) ((double) (juce::int32) 0xA5A5A5A5u / 2147483648.0), fromBits<float> (0xA5A5A5A5u),
                 (float) fromBits<double> (0xA5A5A5A5A5A5A5A5ull) };
    }

    struct Verdict
    {
        bool played = false;
        int foreignSamples = 0;
        juce::String message;
    };

    Verdict readAsTheHostDoes (const juce::File& file, const std::set<float>& sound)
    {
        const auto reading = SoundFiles::readByHost (file, 256);
        Verdict verdict;
        verdict.message = reading.problem;
        verdict.played = reading.problem.isEmpty() && ! reading.samples.empty();
        for (const auto sample : reading.samples)
            verdict.foreignSamples += sound.count (sample) == 0 ? 1 : 0;
        return verdict;
    }

    /** Whether byte `at` is in the "TAG" an ID3v1 tag after the sound
        starts with: the only mark it has, without which its bytes cannot be
        told from sound. */
    bool isId3v1Mark (const Seed& seed, int at)
    {
        for (int start = juce::jmax (seed.soundEnd, at - 2); start <= at; ++start)
            if (start + 3 <= (int) seed.bytes.getSize() && std::memcmp (static_cast<const char*> (seed.bytes.getData()) + start, "TAG", 3) == 0)
                return true;
        return false;
    }

    /** How many samples past the seed's sound a mutant's own sizes declare
        sound: where its container's size (or ds64's, behind a placeholder)
        is real, the file holds it and the sample chunk's size (or ds64's)
        ends within it past the seed's sound, short of a frame count COMM
        gives, the sizes agree that those bytes are sound, and the reader
        plays them as they say. */
    int samplesTheSizesDeclarePastTheSound (const Seed& seed, const juce::MemoryBlock& bytes)
    {
        if (! seed.declared.has_value())
            return 0;
        const auto& at = *seed.declared;
        const auto fileBytes = (juce::int64) bytes.getSize();
        const auto* b = static_cast<const unsigned char*> (bytes.getData());
        const auto size32 = [&] (int offset) -> juce::int64
        {
            if (offset <= 0 || offset + 4 > fileBytes)
                return -1;
            return at.bigEndian ? juce::ByteOrder::bigEndianInt (b + offset) : juce::ByteOrder::littleEndianInt (b + offset);
        };
        const auto size64 = [&] (int offset) -> juce::int64
        {
            return offset > 0 && offset + 8 <= fileBytes ? (juce::int64) juce::ByteOrder::littleEndianInt64 (b + offset) : -1;
        };
        auto container = size32 (at.container);
        auto samples = size32 (at.samples);
        if (at.ds64Container > 0 && container == 0xFFFFFFFFll)
            container = size64 (at.ds64Container);
        if (at.ds64Samples > 0 && samples == 0xFFFFFFFFll)
            samples = size64 (at.ds64Samples);
        if (container <= 0 || samples < 0 || container == 0xFFFFFFFFll || container > fileBytes)
            return 0;
        const auto containerEnd = at.containerStart + 8 + container;
        auto samplesEnd = at.samples + 4 + samples;
        // A count a streaming writer leaves is none.
        const auto frames = size32 (at.frames);
        if (frames >= 0 && frames * 4 < 0x7F000000ll - 4)
            samplesEnd = std::min (samplesEnd, (juce::int64) seed.soundStart + frames * 4);
        if (containerEnd > fileBytes || samplesEnd > containerEnd || samplesEnd <= seed.soundEnd)
            return 0;
        return (int) ((samplesEnd - seed.soundEnd + 1) / 2);
    }

    std::vector<juce::uint64> sizesToTry (juce::uint64 original, int width, juce::uint64 fileBytes, juce::uint64 offset)
    {
        std::vector<juce::uint64> values { 0, 1, 2, 4, 7, 8, 9, 16, 36, 128, 256, original + 1, original - 1, original + 2, original - 2,
                                           original + 4, original - 4, original + 128, original + 256, original * 2, original / 2,
                                           fileBytes, fileBytes - offset, fileBytes - offset - 4, fileBytes - offset - 8,
                                           0x7FFFFFFFu, 0x7FFFF000u, 0x7F000000u, 0xFFFFFFFFu, 0xFFFFFFFEu, 0x80000000u };
        if (width == 8)
            for (const auto large : { 1ull << 32, 1ull << 40, 1ull << 63, ~0ull, (1ull << 63) + 256 })
                values.push_back (large);
        return values;
    }
}

TEST (AudioInput, MutatedFilesNeverPlayBytesThatAreNotTheirSound)
{
    HostTestFolder temp;
    const auto sound = soundValues();
    const auto file = temp.file ("mutant");
    int runs = 0, played = 0;
    // The lowest and highest bit and the whole byte, and one size field at
    // a time. With CORVANTHIL_MUTATE_LONG set (a longer run, by hand), every
    // bit, and every pair of size fields rewritten together.
    const bool longRun = std::getenv ("CORVANTHIL_MUTATE_LONG") != nullptr;
    std::vector<unsigned char> masks { 0x01, 0x80, 0xFF };
    if (longRun)
        masks = { 0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80, 0xFF };

    const auto judge = [&] (const Seed& seed, const juce::MemoryBlock& bytes, const juce::String& mutation, int flippedSoundBytes)
    {
        SoundFiles::writeBytes (file, bytes);
        const auto verdict = readAsTheHostDoes (file, sound);
        ++runs;
        played += verdict.played ? 1 : 0;
        // A flipped byte of the sound changes at most the one sample it is
        // in; bytes after the sound that the mutant's sizes agree are sound
        // are played as they say.
        const auto declared = samplesTheSizesDeclarePastTheSound (seed, bytes);
        EXPECT_LE (verdict.foreignSamples, flippedSoundBytes == std::numeric_limits<int>::max() ? flippedSoundBytes : flippedSoundBytes + declared)
            << seed.name << " " << mutation;
        // Whatever is said is said on one line, in printable characters.
        EXPECT_TRUE (verdict.message.containsOnly (" !\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~"))
            << seed.name << " " << mutation << ": " << verdict.message;
    };

    for (const auto& seed : seeds (temp))
    {
        // The seed itself plays all of its sound.
        {
            SoundFiles::writeBytes (file, seed.bytes);
            juce::String error;
            auto input = AudioInput::open (file, error);
            ASSERT_NE (input, nullptr) << seed.name << ": " << error;
            const auto verdict = readAsTheHostDoes (file, sound);
            EXPECT_TRUE (verdict.played) << seed.name << ": " << verdict.message;
            EXPECT_EQ (verdict.foreignSamples, 0) << seed.name;
            EXPECT_EQ (input->lengthIsKnown() ? input->length() : soundFrames, soundFrames) << seed.name;
        }

        const auto size = (int) seed.bytes.getSize();
        // A streamed file cut within the first bytes of the tag after its
        // sound, fewer than the three of its mark, shows nothing that tells
        // them from sound: those few bytes may play.
        for (int keep = 0; keep < size; ++keep)
            judge (seed, juce::MemoryBlock (seed.bytes.getData(), (size_t) keep), "cut to " + juce::String (keep),
                   seed.streamed && keep > seed.soundEnd && keep < seed.soundEnd + 3 ? keep - seed.soundEnd : 0);

        for (int at = 0; at < size; ++at)
            for (const auto mask : masks)
            {
                auto bytes = seed.bytes;
                bytes[at] = (char) (bytes[at] ^ mask);
                // In a FLAC every frame's sample size and channels stand in
                // its stream info: a flip there reads the sound anew.
                const bool inSound = at >= seed.soundStart && at < seed.soundEnd;
                const auto anything = std::numeric_limits<int>::max();
                judge (seed, bytes, "byte " + juce::String (at) + " ^ " + juce::String (mask),
                       isId3v1Mark (seed, at) ? anything : inSound ? (seed.flac ? anything : 1) : 0);
            }

        const auto valueOf = [&seed] (const SizeField& field)
        {
            juce::uint64 value = 0;
            for (int i = 0; i < field.width; ++i)
                value |= (juce::uint64) (unsigned char) seed.bytes[field.offset + (field.bigEndian ? field.width - 1 - i : i)] << (8 * i);
            return value;
        };
        const auto put = [] (juce::MemoryBlock& bytes, const SizeField& field, juce::uint64 value)
        {
            for (int i = 0; i < field.width; ++i)
                bytes[field.offset + i] = (char) (value >> (8 * (field.bigEndian ? field.width - 1 - i : i)));
        };
        const auto valuesFor = [&] (const SizeField& field)
        {
            return sizesToTry (valueOf (field), field.width, (juce::uint64) size, (juce::uint64) field.offset);
        };
        for (const auto& field : seed.sizes)
            for (const auto value : valuesFor (field))
            {
                auto bytes = seed.bytes;
                put (bytes, field, value);
                judge (seed, bytes, "size at " + juce::String (field.offset) + " = " + juce::String (value), 0);
            }
        if (longRun)
            for (size_t first = 0; first < seed.sizes.size(); ++first)
                for (size_t second = first + 1; second < seed.sizes.size(); ++second)
                    for (const auto firstValue : valuesFor (seed.sizes[first]))
                        for (const auto secondValue : valuesFor (seed.sizes[second]))
                        {
                            auto bytes = seed.bytes;
                            put (bytes, seed.sizes[first], firstValue);
                            put (bytes, seed.sizes[second], secondValue);
                            judge (seed, bytes, "sizes at " + juce::String (seed.sizes[first].offset) + ", " + juce::String (seed.sizes[second].offset)
                                                    + " = " + juce::String (firstValue) + ", " + juce::String (secondValue), 0);
                        }
    }
    std::cout << runs << " mutants read, " << played << " of them played" << std::endl;
}
