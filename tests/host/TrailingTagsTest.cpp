// Where the sound of a file whose sizes do not say it ends: each rule of
// the trailing-tag search on bytes made for it (a tag the rule alone tells
// from sound, or sound that spells what the rule must not take for a tag),
// and the rules around it in the reader: sizes that agree decide, a FLAC's
// metadata is never searched, and a FLAC that stops short says why.
#include "HostTestFolder.h"
#include "SoundFiles.h"
#include "TrailingTags.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <limits>
#include <fcntl.h>
#include <random>
#include <sndfile.h>
#include <unistd.h>

namespace
{
    juce::MemoryBlock noise (size_t bytes, unsigned seed = 3)
    {
        juce::MemoryBlock block (bytes);
        std::mt19937 random (seed);
        for (size_t i = 0; i < bytes; ++i)
            block[i] = (char) random();
        return block;
    }

    juce::MemoryBlock literal (const char* bytes, size_t count)
    {
        return { bytes, count };
    }

    juce::MemoryBlock firstBytes (const juce::MemoryBlock& bytes, size_t count)
    {
        return { bytes.getData(), count };
    }

    /** An ID3v2.3 tag with one text frame, as taggers write one. */
    juce::MemoryBlock id3v23WithTitle()
    {
        juce::MemoryOutputStream tag;
        tag.write ("ID3\3\0\0\0\0\0\x1A", 10);
        tag.write ("TIT2\0\0\0\x10\0\0", 10);
        tag.write ("\0A title of noise", 16);
        return tag.getMemoryBlock();
    }

    /** An ID3v2.3 header whose size runs far past the end of the file, and
        its first frame's header. */
    juce::MemoryBlock cutId3v23()
    {
        return { "ID3\3\0\0\x7F\x7F\x7F\x7F" "TIT2\0\0\0\x10\0\0", 20 };
    }

    /** An APEv2 tag without a header: its footer's flags say so. */
    juce::MemoryBlock apeTagWithoutHeader()
    {
        const auto whole = SoundFiles::apeTag();
        juce::MemoryBlock tag (static_cast<const char*> (whole.getData()) + 32, whole.getSize() - 32);
        SoundFiles::putLittleEndian32 (tag, (int) tag.getSize() - 12, 0);
        return tag;
    }

    /** The chunk `id` with a body of `bytes` noise, not padded. */
    juce::MemoryBlock chunkOf (const char* id, size_t bytes, bool bigEndian)
    {
        auto chunk = SoundFiles::joined (literal (id, 4), SoundFiles::joined (literal ("\0\0\0\0", 4), noise (bytes, 9)));
        if (bigEndian)
            SoundFiles::putBigEndian32 (chunk, 4, (juce::uint32) bytes);
        else
            SoundFiles::putLittleEndian32 (chunk, 4, (juce::uint32) bytes);
        return chunk;
    }

    juce::int64 tagsStart (const juce::File& file, juce::int64 soundStart, bool bigEndian = false)
    {
        const auto descriptor = ::open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_CLOEXEC);
        const auto start = TrailingTags { soundStart, file.getSize(), bigEndian }.start (descriptor);
        ::close (descriptor);
        return start;
    }
}

TEST (TrailingTags, EachTagIsKnownByTheStructureThatChecksItselfAndAnythingElseIsSound)
{
    HostTestFolder temp;
    constexpr size_t soundBytes = 300000;
    const auto sound = noise (soundBytes);
    const auto id3v1 = SoundFiles::id3v1Tag();
    auto extendedId3v1 = juce::MemoryBlock (227, true);
    extendedId3v1.copyFrom ("TAG+", 0, 4);
    // A header whose size ends 100 bytes before the end; one whose
    // extended-header flag leads to an extended size past the end (the 14
    // bytes sound spelled in a stream that lost 200,000 frames to them); and
    // one whose extended header has a flag 2.3 does not define, before a
    // frame header.
    const auto shortOfTheEnd = SoundFiles::joined (id3v23WithTitle(), noise (100, 5));
    const auto extendedPastTheEnd = SoundFiles::joined (literal ("ID3\3\0\x40\x7F\x7F\x7F\x7F\x7F\xFF\xFF\xFF", 14), noise (2000, 6));
    const auto illFormedExtended = literal ("ID3\3\0\x40\x7F\x7F\x7F\x7F" "\0\0\0\x06\x40\0\0\0\0\0" "TIT2\0\0\0\x10\0\0", 30);
    const auto id3Chunk = chunkOf ("id3 ", 1200001, false);
    constexpr auto everything = std::numeric_limits<size_t>::max();
    const auto ape = SoundFiles::apeTag();
    const juce::MemoryBlock apeMissingItsHeader (static_cast<const char*> (ape.getData()) + 32, ape.getSize() - 32);
    const auto withFooter = SoundFiles::id3Tag (4, 30, true);
    const juce::MemoryBlock footerOnly (static_cast<const char*> (withFooter.getData()) + 40, 10);
    auto apeWithSpoiltFooter = SoundFiles::apeTag();
    apeWithSpoiltFooter[(int) apeWithSpoiltFooter.getSize() - 25] = 'Y';

    // `soundInAfter`: how many of the bytes after the sound are sound too.
    struct Row { const char* name; juce::MemoryBlock after; size_t soundInAfter; };
    const Row rows[] = {
        // Tags after the sound: none of their bytes is sound.
        { "id3v1 at its place", id3v1, 0 },
        { "extended id3v1", SoundFiles::joined (extendedId3v1, id3v1), 0 },
        { "ape with its header", SoundFiles::apeTag(), 0 },
        { "ape without a header, as its flags say", apeTagWithoutHeader(), 0 },
        { "ape by its header's size, its footer spoilt", apeWithSpoiltFooter, 0 },
        { "id3v2.4 with a footer", SoundFiles::id3Tag (4, 300, true), 0 },
        { "footerless id3v2 running to the end", id3v23WithTitle(), 0 },
        { "footerless id3v2 running to the id3v1 after it", SoundFiles::joined (id3v23WithTitle(), id3v1), 0 },
        { "ape without a header, then a footerless id3v2", SoundFiles::joined (apeTagWithoutHeader(), id3v23WithTitle()), 0 },
        { "ape without a header, then a chunk", SoundFiles::joined (apeTagWithoutHeader(), chunkOf ("LIST", 40, false)), 0 },
        { "chunk over a MiB running to the end", id3Chunk, 0 },
        { "chunk wrapping an id3v2 tag that runs to its end", SoundFiles::chunk ("id3 ", id3v23WithTitle()), 0 },
        { "chunk of odd size unpadded at the end", chunkOf ("LIST", 41, false), 0 },
        { "id3v2 cut short after its first frame's header", firstBytes (id3v23WithTitle(), 24), 0 },
        { "id3v2.4 cut short inside its footer", firstBytes (SoundFiles::id3Tag (4, 30, true), 45), 0 },
        { "id3v1 cut short after its title", firstBytes (id3v1, 60), 0 },
        { "ape header cut short after it", firstBytes (SoundFiles::apeTag(), 32), 0 },
        // Sound that spells a tag's marks, and no structure that checks itself.
        { "id3v2 whose size ends before the end", shortOfTheEnd, everything },
        { "id3v2 with an extended size past the end", extendedPastTheEnd, everything },
        { "cut id3v2 with an ill-formed extended header", illFormedExtended, everything },
        { "id3v2 cut short with no frame header", literal ("ID3\3\0\0\x7F\x7F\x7F\x7F\1\2\3\4\5\6\7\x08\x09\x0A", 20), everything },
        { "TAG short of its place with no title", literal ("TAG\1\2\3\4\5\6\7\x08\x09\x0A\x0B\x0C\x0D\x0E\x0F\x10\x11\x12\x13\x14\x15\x16\x17\x18\x19\x1A\x1B\x1C\x1D\x1E\x1F\x7F\x7F", 36), everything },
        { "ape footer whose header is not where its flags say", apeMissingItsHeader, everything },
        { "id3v2 footer whose header is not where its size says", footerOnly, everything },
        { "chunk whose size runs past the end", firstBytes (chunkOf ("LIST", 400, false), 300), everything },
        { "chunk whose size ends before the end", SoundFiles::joined (chunkOf ("LIST", 40, false), noise (100, 7)), everything },
        { "chunk whose size ends just before the end", SoundFiles::joined (chunkOf ("LIST", 10, false), noise (20, 7)), everything },
        // A tag cut short is one only where the end of the file cuts it.
        { "cut id3v2 before an id3v1", SoundFiles::joined (cutId3v23(), id3v1), 20 },
    };
    for (const auto& row : rows)
    {
        const auto file = SoundFiles::writeBytes (temp.file ("f"), SoundFiles::joined (sound, row.after));
        const auto expected = (juce::int64) (soundBytes + std::min (row.soundInAfter, row.after.getSize()));
        EXPECT_EQ (tagsStart (file, 0), expected) << row.name;
    }

    // A tag counts only after the sound starts: bytes before it (a FLAC's
    // metadata) may spell what they like.
    const auto file = SoundFiles::writeBytes (temp.file ("f"), SoundFiles::joined (cutId3v23(), sound));
    EXPECT_EQ (tagsStart (file, 20), file.getSize());
    EXPECT_EQ (tagsStart (file, 0), 0);
}

TEST (TrailingTags, ChunksAfterBigEndianSoundAreSizedInItsByteOrder)
{
    HostTestFolder temp;
    const auto sound = noise (5000);
    const auto file = SoundFiles::writeBytes (temp.file ("f"), SoundFiles::joined (sound, chunkOf ("ANNO", 30, true)));
    EXPECT_EQ (tagsStart (file, 0, true), 5000);
    EXPECT_EQ (tagsStart (file, 0, false), file.getSize());
}

namespace
{
    /** A WAV of 16-bit mono `samples`, with real sizes or the placeholders
        a writer to a pipe leaves. */
    juce::MemoryBlock monoWav (const juce::MemoryBlock& samples, bool streamed)
    {
        auto wav = SoundFiles::plainWav (1, 1, 48000, 2, 16, samples);
        if (streamed)
        {
            SoundFiles::putLittleEndian32 (wav, 4, 0xFFFFFFFFu);
            SoundFiles::putLittleEndian32 (wav, SoundFiles::findChunk (wav, "data") + 4, 0xFFFFFFFFu);
        }
        return wav;
    }

    bool flacToolIsInstalled()
    {
        return std::system ("command -v flac > /dev/null 2>&1") == 0;
    }
}

TEST (AudioInput, SizesThatAgreeDecideAndTheirSoundIsNeverSearchedForTags)
{
    HostTestFolder temp;
    // The last 128 bytes of the samples spell an ID3v1 tag, title and all.
    auto samples = noise (96000);
    samples.copyFrom (SoundFiles::id3v1Tag().getData(), (int) samples.getSize() - 128, 128);
    const auto sized = SoundFiles::readByHost (SoundFiles::writeBytes (temp.file ("sized.wav"), monoWav (samples, false)));
    EXPECT_EQ (sized.problem, "");
    EXPECT_EQ (sized.samples.size(), 48000u);
    // Streamed, the same bytes are a tag.
    const auto streamed = SoundFiles::readByHost (SoundFiles::writeBytes (temp.file ("streamed.wav"), monoWav (samples, true)));
    EXPECT_EQ (streamed.problem, "");
    EXPECT_EQ (streamed.samples.size(), 48000u - 64u);
}

TEST (AudioInput, AStreamedFlacIsSearchedForTagsOnlyAfterItsMetadata)
{
    ASSERT_TRUE (flacToolIsInstalled()) << "flac is not installed";
    HostTestFolder temp;
    SoundFiles::writeBytes (temp.file ("noise.raw"), noise (96000));
    ASSERT_TRUE (temp.shell ("cat noise.raw | flac -s --force-raw-format --endian=little --sign=signed --channels=1 --bps=16 "
                             "--sample-rate=48000 - -c | cat > f.flac"));
    // An application block after the stream info that spells a cut ID3v2
    // tag, its first frame's header and all.
    auto flac = SoundFiles::bytesOf (temp.file ("f.flac"));
    const auto block = SoundFiles::joined (literal ("\x02\0\0\x18" "corv", 8), cutId3v23());
    const auto afterStreamInfo = 4 + 4 + 34;
    auto spelled = SoundFiles::joined (SoundFiles::joined (firstBytes (flac, afterStreamInfo), block),
                                       juce::MemoryBlock (static_cast<const char*> (flac.getData()) + afterStreamInfo, flac.getSize() - afterStreamInfo));
    const auto reading = SoundFiles::readByHost (SoundFiles::writeBytes (temp.file ("f.flac"), spelled));
    EXPECT_EQ (reading.problem, "");
    EXPECT_EQ (reading.samples.size(), 48000u);
}

TEST (AudioInput, AStreamedFlacCutInsideAFramesHeaderEndsEarly)
{
    ASSERT_TRUE (flacToolIsInstalled()) << "flac is not installed";
    HostTestFolder temp;
    // The same sound coded whole and without its last 4096 frames: the
    // first frames, and the metadata of a stream, are the same bytes, so
    // the shorter file ends where the longer one's last frame starts.
    SoundFiles::writeBytes (temp.file ("noise.raw"), noise (4 * 4096 * 2));
    const juce::String flac ("flac -s --force-raw-format --endian=little --sign=signed --channels=1 --bps=16 --sample-rate=48000 - -c");
    ASSERT_TRUE (temp.shell ("cat noise.raw | " + flac + " | cat > four.flac"));
    ASSERT_TRUE (temp.shell ("head -c " + juce::String (3 * 4096 * 2) + " noise.raw | " + flac + " | cat > three.flac"));
    const auto four = SoundFiles::bytesOf (temp.file ("four.flac"));
    const auto lastFrame = (size_t) temp.file ("three.flac").getSize();
    ASSERT_EQ (std::memcmp (four.getData(), SoundFiles::bytesOf (temp.file ("three.flac")).getData(), lastFrame), 0);

    const auto whole = SoundFiles::readByHost (SoundFiles::writeBytes (temp.file ("cut.flac"), firstBytes (four, lastFrame)));
    EXPECT_EQ (whole.problem, "");
    EXPECT_EQ (whole.samples.size(), 3u * 4096u);
    for (const size_t intoHeader : { 1u, 2u, 3u, 4u, 5u })
    {
        const auto cut = SoundFiles::readByHost (SoundFiles::writeBytes (temp.file ("cut.flac"), firstBytes (four, lastFrame + intoHeader)));
        EXPECT_EQ (cut.problem, "the file ends early: it ends inside an audio frame, after 12288 frames") << intoHeader;
    }
    // One bit spoilt near the end of a whole file is no early end.
    auto spoilt = four;
    spoilt[(int) four.getSize() - 40] = (char) (spoilt[(int) four.getSize() - 40] ^ 0x04);
    EXPECT_TRUE (SoundFiles::readByHost (SoundFiles::writeBytes (temp.file ("cut.flac"), spoilt)).problem
                     .startsWith ("the sample data cannot be decoded after frame "));
}
