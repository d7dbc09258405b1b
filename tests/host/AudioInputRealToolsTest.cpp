// Files as real tools write them (sox, sndfile-convert, the flac command,
// each also streaming to a pipe), as they are and with the tags and chunks
// taggers and recorders add, read sample for sample as the tool that wrote
// them decodes them; and sound that happens to spell a tag's first bytes,
// or where sizes declare the sound a whole tag, which is sound all the same.
#include "HostRun.h"
#include "HostTestFolder.h"
#include "SoundFiles.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace
{
    /** Raw samples as a tool decoded them: 32-bit float, or 24- or 32-bit
        integers, little-endian. */
    enum class Raw { float32, int24, int32 };

    std::vector<float> samplesOf (const juce::MemoryBlock& bytes, Raw raw)
    {
        const auto* b = static_cast<const unsigned char*> (bytes.getData());
        std::vector<float> samples;
        const size_t width = raw == Raw::int24 ? 3 : 4;
        for (size_t i = 0; i + width <= bytes.getSize(); i += width)
        {
            if (raw == Raw::float32)
            {
                float value;
                std::memcpy (&value, b + i, 4);
                samples.push_back (value);
            }
            else if (raw == Raw::int32)
            {
                samples.push_back ((float) (juce::int32) juce::ByteOrder::littleEndianInt (b + i) / 2147483648.0f);
            }
            else
            {
                const auto word = (juce::int32) ((juce::uint32) b[i] << 8 | (juce::uint32) b[i + 1] << 16 | (juce::uint32) b[i + 2] << 24);
                samples.push_back ((float) (word >> 8) / 8388608.0f);
            }
        }
        return samples;
    }

    enum class Container { wav, aiff, flac };

    /** `bytes` with `chunk` appended inside its RIFF or FORM container,
        whose size is made to count it. */
    juce::MemoryBlock withChunkInside (const juce::MemoryBlock& bytes, Container container, const juce::MemoryBlock& chunk)
    {
        auto joined = SoundFiles::joined (bytes, chunk);
        const auto size = (juce::uint32) joined.getSize() - 8;
        if (container == Container::aiff)
            SoundFiles::putBigEndian32 (joined, 4, size);
        else
            SoundFiles::putLittleEndian32 (joined, 4, size);
        return joined;
    }

    /** The chunks recorders and taggers add after the samples of a file
        whose sizes its writer knew. */
    juce::MemoryBlock chunksAfterSamples (Container container)
    {
        if (container == Container::wav)
            return SoundFiles::joined (SoundFiles::chunk ("LIST", juce::MemoryBlock ("INFOISFT\4\0\0\0sox\0", 16)),
                                       SoundFiles::chunk ("id3 ", SoundFiles::id3Tag (3, 40)));
        auto anno = SoundFiles::chunk ("ANNO", juce::MemoryBlock ("a note", 6));
        SoundFiles::putBigEndian32 (anno, 4, 6);
        auto id3 = SoundFiles::chunk ("ID3 ", SoundFiles::id3Tag (3, 40));
        SoundFiles::putBigEndian32 (id3, 4, 50);
        return SoundFiles::joined (anno, id3);
    }
}

TEST (AudioInput, FilesRealToolsWriteReadSampleForSampleWithAndWithoutTagsAndChunks)
{
    ASSERT_EQ (HostTestFolder::missingTools ({ "sox", "sndfile-convert", "flac", "metaflac", "python3" }), "");
    HostTestFolder temp;
    // Stereo 24-bit noise and a sine at half scale, of an odd number of frames.
    ASSERT_TRUE (temp.shell ("sox -R -n -r 48000 -c 2 -b 24 src.wav synth 4801s whitenoise sine 1000 vol 0.5"));

    const juce::String pipeRaw ("sox src.wav -t raw - | ");
    const juce::String rawIn ("-t raw -r 48000 -c 2 -b 24 -e signed -");
    const juce::String soxDecodes ("sox -D f.X -t raw -e floating-point -b 32 -L ref");
    // Its own conversion of integers to float scales them; as 32-bit
    // integers its samples are exact.
    const juce::String sndfileDecodes ("sndfile-convert -pcm32 f.X ref.raw && mv ref.raw ref");
    const juce::String sndfileDecodesFloat ("sndfile-convert -float32 f.X ref.raw && mv ref.raw ref");
    const juce::String flacDecodes ("flac -s -d -f --force-raw-format --endian=little --sign=signed -o ref f.X");
    // Python's wave module, given the frame count first, writes true sizes
    // even to a pipe; `bytes` is its sample width.
    const auto pythonWave = [] (int bytes, const juce::String& to)
    {
        return "sox " + juce::String (bytes == 2 ? "-D src.wav -b 16" : "src.wav") + " -t raw - | python3 -c \"import sys, wave; "
               "w = wave.open(sys.stdout.buffer if sys.argv[1] == '-' else sys.argv[1], 'wb'); w.setnchannels(2); w.setsampwidth("
             + juce::String (bytes) + "); w.setframerate(48000); w.setnframes(4801); w.writeframes(sys.stdin.buffer.read()); w.close()\" " + to;
    };
    struct Written
    {
        const char* name;
        const char* extension;
        Container container;
        bool streamed;
        juce::String write;
        juce::String decode;
        Raw raw;
    };
    const Written written[] = {
        { "sox-wav-16", "wav", Container::wav, false, "sox -D src.wav -b 16 f.X", soxDecodes, Raw::float32 },
        { "sox-wav-24", "wav", Container::wav, false, "sox src.wav f.X", soxDecodes, Raw::float32 },
        { "sox-wav-float", "wav", Container::wav, false, "sox src.wav -e floating-point -b 32 f.X", soxDecodes, Raw::float32 },
        { "sox-aiff-16", "aiff", Container::aiff, false, "sox -D src.wav -b 16 f.X", soxDecodes, Raw::float32 },
        { "sox-aifc-24", "aifc", Container::aiff, false, "sox src.wav f.X", soxDecodes, Raw::float32 },
        { "sox-aifc-float", "aifc", Container::aiff, false, "sox src.wav -e floating-point -b 32 f.X", soxDecodes, Raw::float32 },
        { "sox-flac-24", "flac", Container::flac, false, "sox src.wav f.X", soxDecodes, Raw::float32 },
        { "sndfile-wav-pcm16", "wav", Container::wav, false, "sndfile-convert -pcm16 src.wav f.X", sndfileDecodes, Raw::int32 },
        { "sndfile-wav-pcm24", "wav", Container::wav, false, "sndfile-convert -pcm24 src.wav f.X", sndfileDecodes, Raw::int32 },
        { "sndfile-wav-pcm32", "wav", Container::wav, false, "sndfile-convert -pcm32 src.wav f.X", sndfileDecodes, Raw::int32 },
        { "sndfile-wav-float32", "wav", Container::wav, false, "sndfile-convert -float32 src.wav f.X", sndfileDecodesFloat, Raw::float32 },
        { "sndfile-wav-float64", "wav", Container::wav, false, "sndfile-convert -float64 src.wav f.X", sndfileDecodesFloat, Raw::float32 },
        { "sndfile-aiff-pcm24", "aif", Container::aiff, false, "sndfile-convert -pcm24 src.wav f.X", sndfileDecodes, Raw::int32 },
        { "sndfile-aifc-sowt", "aif", Container::aiff, false, "sndfile-convert -pcm16 -endian=little src.wav f.X", sndfileDecodes, Raw::int32 },
        { "sndfile-aifc-in24", "aif", Container::aiff, false, "sndfile-convert -pcm24 -endian=big src.wav f.X", sndfileDecodes, Raw::int32 },
        { "sndfile-aifc-42n1", "aif", Container::aiff, false, "sndfile-convert -pcm24 -endian=little src.wav f.X", sndfileDecodes, Raw::int32 },
        { "sndfile-aifc-23ni", "aif", Container::aiff, false, "sndfile-convert -pcm32 -endian=little src.wav f.X", sndfileDecodes, Raw::int32 },
        { "sndfile-aifc-float32", "aif", Container::aiff, false, "sndfile-convert -float32 src.wav f.X", sndfileDecodesFloat, Raw::float32 },
        { "sndfile-flac-24", "flac", Container::flac, false, "sndfile-convert -pcm24 src.wav f.X", sndfileDecodes, Raw::int32 },
        { "flac", "flac", Container::flac, false, "flac -s -f -o f.X src.wav", flacDecodes, Raw::int24 },
        { "flac-no-padding", "flac", Container::flac, false, "flac -s -f --no-padding -o f.X src.wav", flacDecodes, Raw::int24 },
        { "flac-tagged", "flac", Container::flac, false,
          "flac -s -f -o f.X src.wav && metaflac --set-tag=TITLE=Noise --set-tag=ARTIST=Tests --add-padding=4096 f.X", flacDecodes, Raw::int24 },
        { "python-wave-16", "wav", Container::wav, false, pythonWave (2, "f.X"), sndfileDecodes, Raw::int32 },
        { "python-wave-24", "wav", Container::wav, false, pythonWave (3, "f.X"), sndfileDecodes, Raw::int32 },
        { "python-wave-24-pipe", "wav", Container::wav, false, pythonWave (3, "- | cat > f.X"), sndfileDecodes, Raw::int32 },
        { "sox-wav-pipe", "wav", Container::wav, true, pipeRaw + "sox " + rawIn + " -t wav - | cat > f.X", soxDecodes, Raw::float32 },
        { "sox-aiff-pipe", "aiff", Container::aiff, true, pipeRaw + "sox " + rawIn + " -t aiff - | cat > f.X", soxDecodes, Raw::float32 },
        { "sox-flac-pipe", "flac", Container::flac, true, pipeRaw + "sox " + rawIn + " -t flac - | cat > f.X", soxDecodes, Raw::float32 },
        { "flac-pipe", "flac", Container::flac, true,
          pipeRaw + "flac -s --force-raw-format --endian=little --sign=signed --channels=2 --bps=24 --sample-rate=48000 - -c | cat > f.X",
          flacDecodes, Raw::int24 },
    };

    for (const auto& row : written)
    {
        const auto file = temp.file (juce::String ("f.") + row.extension);
        const auto withName = [&row] (juce::String command) { return command.replace ("f.X", juce::String ("f.") + row.extension); };
        ASSERT_TRUE (temp.shell (withName (row.write))) << row.name;
        ASSERT_TRUE (temp.shell (withName (row.decode))) << row.name;
        const auto expected = samplesOf (SoundFiles::bytesOf (temp.file ("ref")), row.raw);
        ASSERT_EQ (expected.size(), 2u * 4801u) << row.name;
        const auto bytes = SoundFiles::bytesOf (file);

        const auto id3v1 = SoundFiles::id3v1Tag();
        std::vector<std::pair<juce::String, juce::MemoryBlock>> variants {
            { "as written", bytes },
            { "then id3v1", SoundFiles::joined (bytes, id3v1) },
            { "then id3v2", SoundFiles::joined (bytes, SoundFiles::id3v23Tag (3000)) },
            { "then id3v2.4 with footer", SoundFiles::joined (bytes, SoundFiles::id3Tag (4, 300, true)) },
            { "then ape and id3v1", SoundFiles::joined (bytes, SoundFiles::joined (SoundFiles::apeTag(), id3v1)) },
            { "behind id3v2", SoundFiles::joined (SoundFiles::id3v23Tag (500), bytes) },
        };
        if (row.container != Container::flac && ! row.streamed)
            variants.push_back ({ "with chunks after the samples", withChunkInside (bytes, row.container, chunksAfterSamples (row.container)) });

        for (const auto& [variant, variantBytes] : variants)
        {
            SoundFiles::writeBytes (file, variantBytes);
            const auto reading = SoundFiles::readByHost (file);
            EXPECT_EQ (reading.problem, "") << row.name << ", " << variant;
            EXPECT_EQ (reading.samples.size(), expected.size()) << row.name << ", " << variant;
            EXPECT_TRUE (reading.samples == expected) << row.name << ", " << variant;
        }
    }
}

namespace
{
    /** How far from the end of `bytes` the last `pattern` starts; -1 where it is not there. */
    juce::int64 distanceFromEnd (const juce::MemoryBlock& bytes, const juce::MemoryBlock& pattern)
    {
        const auto* b = static_cast<const char*> (bytes.getData());
        for (auto at = (juce::int64) bytes.getSize() - (juce::int64) pattern.getSize(); at >= 0; --at)
            if (std::memcmp (b + at, pattern.getData(), pattern.getSize()) == 0)
                return (juce::int64) bytes.getSize() - at;
        return -1;
    }
}

TEST (AudioInput, SoundThatSpellsATagsFirstBytesPlaysWholeWithSizesDeclaredOrStreamed)
{
    ASSERT_EQ (HostTestFolder::missingTools ({ "sox", "sndfile-convert", "flac", "metaflac" }), "");
    HostTestFolder temp;
    constexpr int frames = 600001;
    const juce::String rawIn ("-t raw -r 48000 -c 1 -b 16 -e signed");
    const juce::String flacRawIn ("flac -s --force-raw-format --sign=signed --channels=1 --bps=16 --sample-rate=48000");
    struct Written { const char* name; bool bigEndian; bool sized; juce::String write; };
    const Written written[] = {
        { "sized.wav", false, true, "sox " + rawIn + " -L noise.raw f.wav" },
        { "sized.aiff", true, true, "sox " + rawIn + " -B noise.raw f.aiff" },
        { "sized.flac", true, true, flacRawIn + " --endian=big -o f.flac noise.raw" },
        { "streamed.wav", false, false, "cat noise.raw | sox " + rawIn + " -L - -t wav - | cat > f.wav" },
        { "streamed.aiff", true, false, "cat noise.raw | sox " + rawIn + " -B - -t aiff - | cat > f.aiff" },
        { "streamed.flac", true, false, "cat noise.raw | " + flacRawIn + " --endian=big - -c | cat > f.flac" },
    };
    // An ID3v2.3 tag of one title frame, whose size counts `after` more
    // bytes than it holds: the bytes its container writes after the samples.
    const auto id3v2 = [] (int after) { return juce::MemoryBlock (SoundFiles::titleId3v2 (32).getData(), 32 - (size_t) after); };
    const auto id3v1 = [] (int after) { return juce::MemoryBlock (SoundFiles::id3v1Tag().getData(), 128 - (size_t) after); };
    const auto ape = [] (int after)
    {
        const auto tag = SoundFiles::apeTag();
        return juce::MemoryBlock (tag.getData(), tag.getSize() - (size_t) after);
    };
    struct Mark
    {
        const char* name;
        /** Its bytes as the samples hold them, given how many bytes the
            container writes after the samples. */
        std::function<juce::MemoryBlock (int)> bytes;
        /** Where in the samples it starts, counted from their end; 0 for a
            tag's whole structure that ends the file, which would be taken
            for a tag were the sound searched: only a file whose sizes
            declare its sound holds it as sound. */
        int fromEnd;
    };
    const Mark marks[] = {
        // An ID3v2 header (version 3, a size past the end of the file) 400 kB
        // before the end of the samples, or "TAG" 50 bytes before it.
        { "id3v2 header", [] (int) { return juce::MemoryBlock ("ID3\3\0\0\0\x7F\x7F\x7F", 10); }, 400000 },
        { "TAG", [] (int) { return juce::MemoryBlock ("TAG", 3); }, 50 },
        { "id3v1 tag", id3v1, 0 },
        { "id3v2 tag", id3v2, 0 },
        { "ape tag", ape, 0 },
    };
    for (const auto& mark : marks)
    {
        const bool whole = mark.fromEnd == 0;
        for (const auto& row : written)
        {
            if (whole && ! row.sized)
                continue;
            const juce::String name (row.name);
            // A FLAC's last frame ends in the two bytes of its check sum.
            const int after = whole && name.endsWith (".flac") ? 2 : 0;
            const auto bytes = mark.bytes (after);
            auto noise = SoundFiles::noiseBytes (frames);
            noise.copyFrom (bytes.getData(), (int) noise.getSize() - (whole ? (int) bytes.getSize() : mark.fromEnd), bytes.getSize());
            SoundFiles::writeBytes (temp.file ("noise.raw"), noise);
            const auto file = temp.file ("f." + name.fromLastOccurrenceOf (".", false, false));
            ASSERT_TRUE (temp.shell (row.write)) << name;
            // The mark lies in the file as it does in the samples: in the
            // last MiB, for "TAG" in the last 128 bytes, and a whole tag
            // running exactly to the end of the file.
            const auto distance = distanceFromEnd (SoundFiles::bytesOf (file), bytes);
            if (whole)
                EXPECT_EQ (distance, (juce::int64) bytes.getSize() + after) << name << ", " << mark.name;
            else
                EXPECT_TRUE (distance > 0 && distance <= (mark.fromEnd < 128 ? 128 : 1 << 20)) << name << ", " << mark.name << ": " << distance;

            const auto reading = SoundFiles::readByHost (file);
            EXPECT_EQ (reading.problem, "") << name << ", " << mark.name;
            EXPECT_EQ (reading.samples.size(), (size_t) frames) << name << ", " << mark.name;
            EXPECT_TRUE (reading.samples == SoundFiles::samplesOf16 (noise, row.bigEndian)) << name << ", " << mark.name;
            ASSERT_TRUE (file.deleteFile());
        }
    }
}

TEST (AudioInput, ATagLargerThanAMebibyteAfterAStreamedFileIsNoSound)
{
    ASSERT_EQ (HostTestFolder::missingTools ({ "sox", "sndfile-convert", "flac", "metaflac" }), "");
    HostTestFolder temp;
    // A tenth of a second, then 1.2 MB of tag, as a tagger adding cover art leaves it.
    auto noise = SoundFiles::noiseBytes (4800);
    SoundFiles::writeBytes (temp.file ("noise.raw"), noise);
    const auto tag = SoundFiles::id3v23Tag (1200000);
    const juce::String rawIn ("-t raw -r 48000 -c 1 -b 16 -e signed");
    struct Written { const char* name; bool bigEndian; juce::String write; };
    const Written written[] = {
        { "f.wav", false, "cat noise.raw | sox " + rawIn + " -L - -t wav - | cat > f.wav" },
        { "f.aiff", true, "cat noise.raw | sox " + rawIn + " -B - -t aiff - | cat > f.aiff" },
        { "f.flac", true, "cat noise.raw | sox " + rawIn + " -B - -t flac - | cat > f.flac" },
    };
    for (const auto& row : written)
    {
        const auto file = temp.file (row.name);
        ASSERT_TRUE (temp.shell (row.write)) << row.name;
        for (const auto& after : { tag, SoundFiles::joined (tag, SoundFiles::id3v1Tag()) })
        {
            SoundFiles::writeBytes (file, SoundFiles::joined (SoundFiles::bytesOf (file), after));
            const auto reading = SoundFiles::readByHost (file);
            EXPECT_EQ (reading.problem, "") << row.name;
            EXPECT_EQ (reading.samples.size(), 4800u) << row.name;
            EXPECT_TRUE (reading.samples == SoundFiles::samplesOf16 (noise, row.bigEndian)) << row.name;

            // Automation past the sound, where the tag lies, is refused as
            // for any file too short for it, and nothing is written.
            const auto output = temp.file ("out.wav");
            const auto outcome = HostRun::run ({ "render", file.getFullPathName(), output.getFullPathName(), "--at", "6000:level=0.5" });
            EXPECT_EQ (outcome.exitCode, 1) << row.name << "\n" << outcome.output;
            EXPECT_TRUE (outcome.output.contains ("is 4800 samples long")) << row.name << "\n" << outcome.output;
            EXPECT_FALSE (output.exists()) << row.name;
            ASSERT_TRUE (temp.shell (row.write)) << row.name;
        }
    }
}

TEST (AudioInput, AFlacCutInsideAFrameEndsEarly)
{
    ASSERT_EQ (HostTestFolder::missingTools ({ "sox", "sndfile-convert", "flac", "metaflac" }), "");
    HostTestFolder temp;
    ASSERT_TRUE (temp.shell ("sox -R -n -r 48000 -c 2 -b 16 src.wav synth 20000s whitenoise vol 0.5"));
    ASSERT_TRUE (temp.shell ("flac -s -f --no-padding -o counted.flac src.wav"));
    ASSERT_TRUE (temp.shell ("sox src.wav -t raw - | sox -t raw -r 48000 -c 2 -b 16 -e signed - -t flac - | cat > streamed.flac"));
    for (const auto* name : { "counted.flac", "streamed.flac" })
    {
        const auto whole = SoundFiles::bytesOf (temp.file (name));
        const auto file = temp.file ("cut.flac");
        for (const auto cut : { 100, 3000 })
        {
            SoundFiles::writeBytes (file, juce::MemoryBlock (whole.getData(), whole.getSize() - (size_t) cut));
            const auto reading = SoundFiles::readByHost (file);
            EXPECT_TRUE (reading.problem.startsWith ("the file ends early: it ends inside an audio frame, after "))
                << name << " cut by " << cut << ": " << reading.problem;
        }
        // A frame spoilt in the middle of a whole file is no early end.
        auto spoilt = whole;
        spoilt[(int) whole.getSize() / 2] = (char) (spoilt[(int) whole.getSize() / 2] ^ 0x10);
        SoundFiles::writeBytes (file, spoilt);
        EXPECT_TRUE (SoundFiles::readByHost (file).problem.startsWith ("the sample data cannot be decoded after frame ")) << name;
    }
}
