// Seeds of every container the reader takes, with tags in front and chunks
// and tags after their samples, cut at every length, with every byte
// flipped and every size field rewritten: whatever the reader makes of
// each, it delivers no sample made of bytes that are not the seed's sound,
// and where the mutation left the sound and its sizes alone, all of it.
// What is sound is known from how each mutant was made: where the seed's
// sound lies, what was appended after it, which bytes the mutation touched.
// Most seeds' sound is the byte 0xA5 throughout (no character, so that no
// sound starts like a chunk id), so a sample that holds any other byte came
// from somewhere else, or from a byte the mutation flipped; some spell whole
// tags in their sound, which is sound all the same.
#include "AudioInput.h"
#include "HostTestFolder.h"
#include "SoundFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <limits>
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
        /** Where the container its sizes declare ends, after the chunks it
            holds past the sound: the tags appended to the file start there.
            A streamed seed's sizes declare nothing, and its tags follow the sound. */
        int containerEnd = 0;
        /** The sound as raw 16-bit stereo samples: a FLAC's as its frames decode. */
        juce::MemoryBlock sound;
        bool bigEndian = false;
        std::vector<SizeField> sizes;
        bool flac = false;
        /** Its sizes are a streaming writer's placeholders (a FLAC's count
            is 0): only the tags' own bytes say where its sound ends. */
        bool streamed = false;
    };

    /** The sound of most seeds. */
    juce::MemoryBlock plainSound()
    {
        juce::MemoryBlock sound ((size_t) soundBytes);
        sound.fillWith (soundByte);
        return sound;
    }

    /** Sound that spells `spelled` from byte `at` (from its end where `at` is negative). */
    juce::MemoryBlock spelledSound (const juce::MemoryBlock& spelled, int at)
    {
        auto sound = plainSound();
        sound.copyFrom (spelled.getData(), at >= 0 ? at : soundBytes + at, spelled.getSize());
        return sound;
    }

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
        SeedWriter& sound (const juce::MemoryBlock& sound)
        {
            seed.soundStart = (int) out.getPosition();
            seed.sound = sound;
            seed.bigEndian = bigEndian;
            bytes (sound);
            seed.soundEnd = (int) out.getPosition();
            return *this;
        }
        int position() { return (int) out.getPosition(); }

        Seed finish (const juce::String& name, const std::vector<std::pair<int, juce::uint64>>& sizes, int containerEnd = 0)
        {
            seed.name = name;
            seed.bytes = out.getMemoryBlock();
            seed.containerEnd = containerEnd;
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

    /** A WAV whose sizes its writer knew: `before` it and `after` its
        container, in which a LIST chunk follows the sound unless
        `soundLast`. */
    Seed wav (const char* container, const juce::MemoryBlock& before, const juce::MemoryBlock& after,
              const juce::MemoryBlock& sound = plainSound(), bool soundLast = false)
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
        w.sound (sound);
        if (! soundLast)
            w.bytes (listChunk (bigEndian));
        const auto end = w.position();
        w.bytes (after);
        const auto containerBytes = (juce::uint64) (end - start - 8);
        const auto name = juce::String (container) + (soundLast ? "-sound-last" : "") + "-seed";
        return rf64 ? w.finish (name, { { riff, 0xFFFFFFFFu }, { ds64Riff, containerBytes }, { ds64Data, soundBytes }, { data, 0xFFFFFFFFu } }, end)
                    : w.finish (name, { { riff, containerBytes }, { data, soundBytes } }, end);
    }

    /** What a writer to a pipe leaves: placeholder sizes, the samples, then a tag a tagger appended. */
    Seed streamedWav (juce::uint32 dataPlaceholder, juce::uint32 riffPlaceholder, const juce::MemoryBlock& after,
                      const juce::MemoryBlock& sound = plainSound())
    {
        SeedWriter w (false);
        w.text ("RIFF");
        const auto riff = w.size32();
        w.text ("WAVE").text ("fmt ").u32 (16).u16 (1).u16 (2).u32 (48000).u32 (48000 * 4).u16 (4).u16 (16);
        w.text ("data");
        const auto data = w.size32();
        w.sound (sound);
        const auto end = w.position();
        w.bytes (after);
        auto seed = w.finish ("streamed-wav-" + juce::String::toHexString ((int) dataPlaceholder) + (sound == plainSound() ? "" : "-spelled"),
                              { { riff, riffPlaceholder }, { data, dataPlaceholder } }, end);
        seed.streamed = true;
        return seed;
    }

    /** An AIFF or AIFC: `before` it and `after` its container, in which an
        ANNO chunk follows the sound of a file whose sizes its writer knew,
        unless `soundLast`. */
    Seed aiff (bool aifc, const juce::MemoryBlock& before, const juce::MemoryBlock& after, bool streamed = false,
               const juce::MemoryBlock& sound = plainSound(), bool soundLast = false)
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
        w.u32 (0).sound (sound);
        if (! streamed && ! soundLast)
            w.text ("ANNO").u32 (6).text ("a note");
        const auto end = w.position();
        w.bytes (after);
        const auto formBytes = (juce::uint64) (end - start - 8);
        const auto sampleBytes = streamed ? 0x7F000000u : (juce::uint32) soundBytes;
        auto seed = w.finish (juce::String (aifc ? "aifc" : "aiff") + (streamed ? "-streamed" : "") + (soundLast ? "-sound-last" : "") + "-seed",
                              { { form, streamed ? (juce::uint64) (ssnd + 12 - start - 8) + sampleBytes : formBytes },
                                { frames, sampleBytes / 4 }, { ssnd, 8 + sampleBytes }, { offset, 0 } }, end);
        seed.streamed = streamed;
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
        seed.streamed = true;
        seed.soundStart = (int) front.getSize();
        seed.soundEnd = (int) (front.getSize() + encoded.getSize());
        seed.containerEnd = seed.soundEnd;
        seed.sound = plainSound();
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
            // Sound that ends in what would be taken for whole tags were it
            // searched: sizes that agree, held by the file, say it is sound.
            wav ("RIFF", {}, {}, spelledSound (SoundFiles::id3v1Tag(), -128), true),
            wav ("RIFX", {}, {}, spelledSound (SoundFiles::titleId3v2 (40), -40), true),
            aiff (false, {}, {}, false, spelledSound (SoundFiles::apeTag(), -(int) SoundFiles::apeTag().getSize()), true),
            // A streamed file's sound that spells an ID3v2 header whose size
            // ends inside the sound: a tag runs to the end or to the tag after it.
            streamedWav (0xFFFFFFFFu, 0xFFFFFFFFu, SoundFiles::id3v1Tag(), spelledSound (SoundFiles::id3Tag (3, 32), 64)),
        };
    }

    template <typename Value, typename Bits>
    Value fromBits (Bits bits)
    {
        Value value;
        std::memcpy (&value, &bits, sizeof (value));
        return value;
    }

    /** The values samples made of the seed's sound alone read as, in every
        sample format a header could make of them, from any byte on: what a
        mutated header may make of the sound. */
    std::set<float> soundValues (const Seed& seed)
    {
        const auto* b = static_cast<const unsigned char*> (seed.sound.getData());
        const auto size = seed.sound.getSize();
        const auto word = [b] (size_t at, size_t width, bool bigEndian)
        {
            juce::uint64 value = 0;
            for (size_t i = 0; i < width; ++i)
                value |= (juce::uint64) b[at + (bigEndian ? width - 1 - i : i)] << (8 * i);
            return value;
        };
        std::set<float> values;
        for (size_t at = 0; at < size; ++at)
        {
            values.insert ((float) (juce::int8) b[at] / 128.0f);
            values.insert (((float) b[at] - 128.0f) / 128.0f);
            for (const bool bigEndian : { false, true })
            {
                if (at + 2 <= size)
                    values.insert ((float) (juce::int16) word (at, 2, bigEndian) / 32768.0f);
                if (at + 3 <= size)
                    values.insert ((float) ((juce::int32) (word (at, 3, bigEndian) << 8) >> 8) / 8388608.0f);
                if (at + 4 <= size)
                {
                    values.insert ((float) ((double) (juce::int32) word (at, 4, bigEndian) / 2147483648.0));
                    values.insert (fromBits<float> ((juce::uint32) word (at, 4, bigEndian)));
                }
                if (at + 8 <= size)
                    values.insert ((float) fromBits<double> (word (at, 8, bigEndian)));
            }
        }
        return values;
    }

    struct Verdict
    {
        bool played = false;
        int foreignSamples = 0;
        std::vector<float> samples;
        juce::String message;
    };

    Verdict readAsTheHostDoes (const juce::File& file, const std::set<float>& sound)
    {
        auto reading = SoundFiles::readByHost (file, 256);
        Verdict verdict;
        verdict.message = reading.problem;
        verdict.played = reading.problem.isEmpty() && ! reading.samples.empty();
        for (const auto sample : reading.samples)
            verdict.foreignSamples += sound.count (sample) == 0 ? 1 : 0;
        verdict.samples = std::move (reading.samples);
        return verdict;
    }

    /** What a mutant may play, known from how it was made. */
    struct Expected
    {
        /** How many samples not made of the seed's sound it may play. */
        int foreignSamples = 0;
        /** Whether it must play all of the seed's sound as it is, with
            nothing after it but (where the seed is streamed) the samples
            `foreignSamples` allows. */
        bool wholeSound = false;
    };

    constexpr auto anything = std::numeric_limits<int>::max();

    /** The 16-bit samples `bytes` bytes make, a last odd byte included. */
    int samplesIn (int bytes)
    {
        return (bytes + 1) / 2;
    }

    /** A mutant whose bytes from `from` on are changed or cut, its sound's
        sizes kept. What a streamed seed appended after its sound is a tag
        only while it checks itself as one: changed or cut, its bytes may be
        sound, and a FLAC's are then no frames, which may end it early. A
        seed whose sizes are real holds its sound whatever follows its
        container; a spoilt chunk inside it may make its sizes disagree. */
    Expected changedFrom (const Seed& seed, int from, int fileBytes)
    {
        if (from < seed.soundEnd)
            return {};
        if (seed.streamed)
            return { samplesIn (fileBytes - seed.soundEnd), ! seed.flac };
        return { 0, from >= seed.containerEnd };
    }

    /** A mutant whose size fields were rewritten: they may declare sound
        what follows the sound, never what comes before it. One field alone
        cannot move both ends of a container whose sizes its writer knew,
        so there it reaches no further than the chunks the container holds;
        a streamed seed's, or two fields together, may reach the file's end. */
    Expected sizesRewritten (const Seed& seed, int fileBytes, int fields)
    {
        const auto upTo = seed.streamed || fields > 1 ? fileBytes : seed.containerEnd;
        return { samplesIn (upTo - seed.soundEnd), false };
    }

    bool inSizeField (const Seed& seed, int at)
    {
        return std::any_of (seed.sizes.begin(), seed.sizes.end(), [at] (const SizeField& f) { return at >= f.offset && at < f.offset + f.width; });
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
    const auto file = temp.file ("mutant");
    int runs = 0, played = 0;
    // The lowest and highest bit and the whole byte, and one size field at
    // a time. With CORVANTHIL_MUTATE_LONG set (a longer run, by hand), every
    // bit, and every pair of size fields rewritten together.
    const bool longRun = std::getenv ("CORVANTHIL_MUTATE_LONG") != nullptr;
    std::vector<unsigned char> masks { 0x01, 0x80, 0xFF };
    if (longRun)
        masks = { 0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80, 0xFF };

    const auto judge = [&] (const Seed& seed, const std::set<float>& sound, const juce::MemoryBlock& bytes, const juce::String& mutation,
                            const Expected& expected)
    {
        SoundFiles::writeBytes (file, bytes);
        const auto verdict = readAsTheHostDoes (file, sound);
        ++runs;
        played += verdict.played ? 1 : 0;
        EXPECT_LE (verdict.foreignSamples, expected.foreignSamples) << seed.name << " " << mutation;
        if (expected.wholeSound)
        {
            const auto whole = SoundFiles::samplesOf16 (seed.sound, seed.bigEndian);
            EXPECT_TRUE (verdict.played && verdict.samples.size() >= whole.size()
                         && std::equal (whole.begin(), whole.end(), verdict.samples.begin())
                         && (seed.streamed || verdict.samples.size() == whole.size()))
                << seed.name << " " << mutation << ": " << verdict.samples.size() << " samples played, its sound is " << whole.size()
                << (verdict.message.isEmpty() ? juce::String() : ": " + verdict.message);
        }
        // Whatever is said is said on one line, in printable characters.
        EXPECT_TRUE (verdict.message.containsOnly (" !\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~"))
            << seed.name << " " << mutation << ": " << verdict.message;
    };

    for (const auto& seed : seeds (temp))
    {
        const auto sound = soundValues (seed);
        // The seed itself plays all of its sound, and nothing else.
        {
            SoundFiles::writeBytes (file, seed.bytes);
            juce::String error;
            auto input = AudioInput::open (file, error);
            ASSERT_NE (input, nullptr) << seed.name << ": " << error;
            const auto verdict = readAsTheHostDoes (file, sound);
            EXPECT_TRUE (verdict.played) << seed.name << ": " << verdict.message;
            EXPECT_TRUE (verdict.samples == SoundFiles::samplesOf16 (seed.sound, seed.bigEndian))
                << seed.name << ": " << verdict.samples.size() << " samples";
            EXPECT_EQ (input->lengthIsKnown() ? input->length() : soundFrames, soundFrames) << seed.name;
        }

        const auto size = (int) seed.bytes.getSize();
        for (int keep = 0; keep < size; ++keep)
            judge (seed, sound, juce::MemoryBlock (seed.bytes.getData(), (size_t) keep), "cut to " + juce::String (keep),
                   changedFrom (seed, keep, keep));

        for (int at = 0; at < size; ++at)
            for (const auto mask : masks)
            {
                auto bytes = seed.bytes;
                bytes[at] = (char) (bytes[at] ^ mask);
                // A flipped byte of the sound changes the one sample it is
                // in; but in a FLAC every frame's sample size and channels
                // stand in its stream info: a flip there reads the sound anew.
                const bool inSound = at >= seed.soundStart && at < seed.soundEnd;
                const auto expected = inSizeField (seed, at) ? sizesRewritten (seed, size, 1)
                                    : inSound                ? Expected { seed.flac ? anything : 1, false }
                                                             : changedFrom (seed, at, size);
                judge (seed, sound, bytes, "byte " + juce::String (at) + " ^ " + juce::String (mask), expected);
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
                judge (seed, sound, bytes, "size at " + juce::String (field.offset) + " = " + juce::String (value),
                       sizesRewritten (seed, size, 1));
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
                            judge (seed, sound, bytes, "sizes at " + juce::String (seed.sizes[first].offset) + ", " + juce::String (seed.sizes[second].offset)
                                                           + " = " + juce::String (firstValue) + ", " + juce::String (secondValue),
                                   sizesRewritten (seed, size, 2));
                        }
    }
    std::cout << runs << " mutants read, " << played << " of them played" << std::endl;
}
