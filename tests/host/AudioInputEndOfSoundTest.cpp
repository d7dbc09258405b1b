// Where the reader ends the sound of files sox and the flac command write to
// a pipe (no sizes, or a FLAC that counts 0 samples), followed by tags that
// are not whole tags, or holding sound that looks like the start of one; a
// FLAC's own metadata that spells a tag; FLACs cut or spoilt near their end.
// Each row says what must happen: the sound played sample for sample, or
// the file refused for the cause that is really there.
#include "HostTestFolder.h"
#include "SoundFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <optional>

namespace
{
    const juce::String rawIn ("-t raw -r 44100 -c 1 -b 16 -e signed");
    const juce::String flacRawIn ("flac -s --force-raw-format --endian=little --sign=signed --channels=1 --bps=16 --sample-rate=44100");

    struct Row
    {
        juce::String name;
        juce::String extension;
        juce::MemoryBlock bytes;
        /** Every sample it must play, in order; unused where it must be refused. */
        std::vector<float> plays;
        /** Words its refusal must hold (the cause); empty where it must play. */
        juce::String refusal;
        /** A second outcome that is right too, where the rules leave the choice. */
        std::optional<std::vector<float>> orPlays;
    };

    Row plays (const juce::String& name, const juce::String& extension, const juce::MemoryBlock& bytes, const std::vector<float>& samples,
               std::optional<std::vector<float>> orSamples = {})
    {
        return { name, extension, bytes, samples, {}, std::move (orSamples) };
    }

    Row refused (const juce::String& name, const juce::String& extension, const juce::MemoryBlock& bytes, const juce::String& cause)
    {
        return { name, extension, bytes, {}, cause, {} };
    }

    juce::String outcome (const SoundFiles::HostReading& reading, const Row& row)
    {
        if (reading.problem.isNotEmpty())
            return "refused: " + reading.problem;
        if (row.refusal.isNotEmpty())
            return "played " + juce::String ((juce::int64) reading.samples.size()) + " frames";
        return "played " + juce::String ((juce::int64) reading.samples.size()) + " frames, of "
             + juce::String ((juce::int64) row.plays.size()) + " meant"
             + (reading.samples.size() == row.plays.size() ? ", not sample for sample" : "");
    }
}

TEST (AudioInputEndOfSound, StreamedSoundAndFlacFramesPlayWholeOrAreRefusedForTheirCause)
{
    ASSERT_EQ (HostTestFolder::missingTools ({ "sox", "flac", "metaflac" }), "");
    HostTestFolder temp;
    // `noise` as raw samples, turned by `command` into f.<extension>: its bytes.
    const auto made = [&temp] (const juce::MemoryBlock& noise, const juce::String& command, const juce::String& extension)
    {
        SoundFiles::writeBytes (temp.file ("noise.raw"), noise);
        EXPECT_TRUE (temp.shell (command)) << command;
        return SoundFiles::bytesOf (temp.file ("f." + extension));
    };
    const auto streamedWav = [&made] (const juce::MemoryBlock& noise)
    { return made (noise, "cat noise.raw | sox " + rawIn + " -L - -t wav - | cat > f.wav", "wav"); };
    const auto streamedAiff = [&made] (const juce::MemoryBlock& noise)
    { return made (noise, "cat noise.raw | sox " + rawIn + " -B - -t aiff - | cat > f.aiff", "aiff"); };
    const auto streamedFlac = [&made] (const juce::MemoryBlock& noise, const juce::String& options)
    { return made (noise, "cat noise.raw | " + flacRawIn + options + " - -c | cat > f.flac", "flac"); };
    const auto played = [] (const juce::MemoryBlock& noise) { return SoundFiles::samplesOf16 (noise, false); };
    std::vector<Row> rows;

    {
        // An APE tag's header is no footer: the tag it starts is cut, so
        // it says nothing of where the sound ends. Its bytes are sound, or
        // the start of a cut tag whose header checks; never more than them.
        const auto noise = SoundFiles::noiseBytes (176400);
        const juce::MemoryBlock header (SoundFiles::apeTag().getData(), 32);
        rows.push_back (plays ("streamed WAV ending in an APE tag's header, the tag cut right after it", "wav",
                               SoundFiles::joined (streamedWav (noise), header), played (SoundFiles::joined (noise, header)), played (noise)));
    }
    {
        // Tags that check themselves, found from the end backward: an ID3v2
        // or a chunk running exactly to the end, and before it an APE tag
        // whose footer says it has no header.
        const auto noise = SoundFiles::noiseBytes (44100);
        const auto wavThenApe = SoundFiles::joined (streamedWav (noise), SoundFiles::apeTag (false));
        rows.push_back (plays ("streamed WAV, an APE tag without a header, an ID3v2 without a footer", "wav",
                               SoundFiles::joined (wavThenApe, SoundFiles::id3v23Tag (300)), played (noise)));
        rows.push_back (plays ("streamed WAV, an APE tag without a header, a chunk", "wav",
                               SoundFiles::joined (wavThenApe, SoundFiles::chunk ("LIST", juce::MemoryBlock ("INFOISFT\4\0\0\0sox\0", 16))), played (noise)));
    }
    {
        // The flac command codes each block on its own and, writing to a
        // pipe, never comes back to its stream info: seven blocks are the
        // first bytes of eight, and the eighth frame starts where they end.
        constexpr int blockFrames = 4096;
        const juce::String blocks (" --blocksize=" + juce::String (blockFrames));
        const auto eight = streamedFlac (SoundFiles::noiseBytes (8 * blockFrames), blocks);
        const auto seven = streamedFlac (SoundFiles::noiseBytes (7 * blockFrames), blocks);
        ASSERT_GT (eight.getSize(), seven.getSize() + 6);
        ASSERT_EQ (std::memcmp (eight.getData(), seven.getData(), seven.getSize()), 0);
        for (int into = 1; into <= 5; ++into)
            rows.push_back (refused ("streamed FLAC cut " + juce::String (into) + " bytes into its last frame's 6-byte header", "flac",
                                     juce::MemoryBlock (eight.getData(), seven.getSize() + (size_t) into), "ends early"));
    }
    {
        // An ID3v2 header with the extended-header flag and an extended size
        // past the end: sound that spells it is sound all the same.
        const auto noise = SoundFiles::noiseBytes (1000000);
        const juce::MemoryBlock mark ("ID3\3\0\x40\x7F\x7F\x7F\x7F\x7F\xFF\xFF\xFF", 14);
        for (const int fromEnd : { 400000, 1800000 })
        {
            auto marked = noise;
            marked.copyFrom (mark.getData(), (int) marked.getSize() - fromEnd, mark.getSize());
            const juce::String where (" spells an ID3v2 header with an extended header " + juce::String (fromEnd) + " bytes before its end");
            rows.push_back (plays ("streamed WAV whose sound" + where, "wav", streamedWav (marked), played (marked)));
            rows.push_back (plays ("streamed AIFF whose sound" + where, "aiff", streamedAiff (marked), SoundFiles::samplesOf16 (marked, true)));
        }
    }
    {
        const auto noise = SoundFiles::noiseBytes (44100);
        rows.push_back (plays ("streamed WAV followed by an `id3 ` chunk over 1 MiB", "wav",
                               SoundFiles::joined (streamedWav (noise), SoundFiles::chunk ("id3 ", SoundFiles::id3v23Tag (1100000))), played (noise)));
    }
    {
        // A comment a tagger adds, its value as metaflac takes it from a
        // file (no zero bytes): an ID3v2.4 header whose size runs past the
        // end, and a well-formed first frame header after it.
        const juce::MemoryBlock spelt ("ID3\4\1\x20\x7F\x7F\x7F\x7FTIT2\1\1\1\1\x20\1", 20);
        SoundFiles::writeBytes (temp.file ("comment"), spelt);
        for (const int frames : { 20000, 400000 })
        {
            const auto noise = SoundFiles::noiseBytes (frames);
            auto flac = made (noise, "cat noise.raw | " + flacRawIn + " - -c | cat > f.flac && metaflac --set-tag-from-file=COMMENT=comment f.flac", "flac");
            rows.push_back (plays ("streamed FLAC of " + juce::String (frames) + " frames whose Vorbis comment spells an ID3v2 header", "flac",
                                   flac, played (noise)));
            if (frames != 20000)
                continue;
            // The same header with a size that runs exactly to the end of
            // the file, as a footerless ID3v2 tag's does.
            const auto* b = static_cast<const char*> (flac.getData());
            const auto mark = (int) (std::search (b, b + flac.getSize(), static_cast<const char*> (spelt.getData()),
                                                  static_cast<const char*> (spelt.getData()) + 10) - b);
            ASSERT_LT (mark, (int) flac.getSize());
            const auto size = (int) flac.getSize() - mark - 10;
            for (int i = 0; i < 4; ++i)
                flac[mark + 6 + i] = (char) ((size >> (21 - 7 * i)) & 0x7F);
            rows.push_back (plays ("streamed FLAC whose Vorbis comment spells an ID3v2 header running exactly to the end", "flac",
                                   flac, played (noise)));
        }
    }
    {
        // One FLAC frame, and three of 192 samples: a few hundred bytes of sound.
        for (const auto& [frames, options] : { std::pair<int, const char*> { 92, "" }, { 500, " --blocksize=192" } })
        {
            const auto noise = SoundFiles::noiseBytes (frames);
            rows.push_back (plays ("streamed FLAC of " + juce::String (frames) + " frames followed by a 2 MiB ID3v2 tag", "flac",
                                   SoundFiles::joined (streamedFlac (noise, options), SoundFiles::id3v23Tag (2 << 20)), played (noise)));
        }
    }
    {
        // A frame whose check sum fails is spoilt wherever it lies: the file
        // is whole, and ends where its stream info says.
        const auto counted = made (SoundFiles::noiseBytes (20000), flacRawIn + " -f -o f.flac noise.raw", "flac");
        for (const int fromEnd : { 40, 3000 })
        {
            auto spoilt = counted;
            spoilt[(int) spoilt.getSize() - fromEnd] = (char) (spoilt[(int) spoilt.getSize() - fromEnd] ^ 0x10);
            rows.push_back (refused ("whole FLAC with one bit spoilt " + juce::String (fromEnd) + " bytes before its end", "flac",
                                     spoilt, "cannot be decoded"));
        }
    }

    for (const auto& row : rows)
    {
        const auto reading = SoundFiles::readByHost (SoundFiles::writeBytes (temp.file ("row." + row.extension), row.bytes));
        if (row.refusal.isNotEmpty())
            EXPECT_TRUE (reading.problem.contains (row.refusal)) << row.name << ": " << outcome (reading, row);
        else
            EXPECT_TRUE (reading.problem.isEmpty() && (reading.samples == row.plays || (row.orPlays && reading.samples == *row.orPlays)))
                << row.name << ": " << outcome (reading, row);
    }
}
