// Reading audio files block by block: what a header claims against what the
// file holds, lengths a writer could not know, and what a read gives when the
// file changes under it.
#include "AudioInput.h"
#include "HostTestFolder.h"

#include "ContainerSizes.h"
#include "SoundFiles.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fcntl.h>
#include <functional>
#include <sndfile.h>
#include <unistd.h>

TEST (AudioInput, AFileCutShortWhileItIsReadStopsAtTheCutWithAReason)
{
    HostTestFolder temp;
    std::vector<float> ramp (10000);
    for (size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = (float) ((int) (i % 100) - 50) / 128.0f;
    const auto file = temp.writeWav ("ramp.wav", { ramp }, 44100.0, 16);

    juce::String error;
    auto input = AudioInput::open (file, error);
    ASSERT_NE (input, nullptr) << error;
    ASSERT_EQ (input->length(), 10000);
    input->prepareToRead (1000);
    juce::AudioBuffer<float> block (1, 1000);
    ASSERT_TRUE (input->readNext (block, 1000)) << input->problem();

    // 3000 of the 10000 frames are left once the file is cut.
    const auto dataStart = file.getSize() - 20000;
    ASSERT_EQ (::truncate (file.getFullPathName().toRawUTF8(), (off_t) (dataStart + 6000)), 0);

    juce::int64 delivered = 1000;
    while (delivered < 10000 && input->readNext (block, 1000))
    {
        for (int i = 0; i < 1000; ++i)
            ASSERT_EQ (block.getSample (0, i), ramp[(size_t) (delivered + i)]) << "frame " << delivered + i;
        delivered += 1000;
    }
    EXPECT_EQ (delivered, 3000);
    EXPECT_TRUE (input->problem().contains ("ends after 3000 of the 10000 frames")) << input->problem();
}

namespace
{
    constexpr int toneRate = 48000;

    struct WholeRead
    {
        std::vector<float> samples; // interleaved
        juce::String problem;
    };

    /** Reads the input the way a render does: to its declared length, or to
        the end when it has none. */
    WholeRead readAll (AudioInput& input)
    {
        constexpr int blockSize = 1000;
        WholeRead result;
        input.prepareToRead (blockSize);
        juce::AudioBuffer<float> block (input.numChannels(), blockSize);
        while (! input.lengthIsKnown() || input.framesRead() < input.length())
        {
            const auto wanted = input.lengthIsKnown() ? (int) juce::jmin ((juce::int64) blockSize, input.length() - input.framesRead())
                                                      : blockSize;
            const auto got = input.read (block, wanted);
            if (got < 0)
            {
                result.problem = input.problem();
                break;
            }
            if (got == 0)
                break;
            for (int i = 0; i < got; ++i)
                for (int c = 0; c < input.numChannels(); ++c)
                    result.samples.push_back (block.getSample (c, i));
        }
        return result;
    }

    /** A libsndfile WAV with `count` odd-sized chunks (each padded) before
        its data: more than the decoder's header log has room for. */
    juce::File wavWithSmallChunksBeforeData (const juce::File& file, int channels, const std::vector<short>& frames, int count)
    {
        auto bytes = SoundFiles::bytesOf (SoundFiles::write (file, SF_FORMAT_WAV | SF_FORMAT_PCM_16, channels, toneRate, frames));
        const auto data = SoundFiles::findChunk (bytes, "data");
        juce::MemoryOutputStream chunks;
        for (int i = 0; i < count; ++i)
        {
            chunks << juce::String::formatted ("x%03d", i);
            chunks.writeInt (3);
            chunks << "abc";
            chunks.writeByte (0);
        }
        juce::MemoryBlock result (bytes.getData(), (size_t) data);
        result.append (chunks.getData(), chunks.getDataSize());
        result.append (static_cast<const char*> (bytes.getData()) + data, bytes.getSize() - (size_t) data);
        SoundFiles::putLittleEndian32 (result, 4, (juce::uint32) result.getSize() - 8);
        return SoundFiles::writeBytes (file, result);
    }

    struct Container
    {
        const char* name;
        int channels;
        std::function<juce::File (const juce::File&, int channels, const std::vector<short>&)> write;
        int sampleBytes;
        const char* sampleChunk; // where the header's claim sits
    };

    std::function<juce::File (const juce::File&, int, const std::vector<short>&)> withFormat (int format)
    {
        return [format] (const juce::File& file, int channels, const std::vector<short>& frames)
        {
            return SoundFiles::write (file, format, channels, toneRate, frames);
        };
    }

    /** Every container whose header states the length of its sample data. */
    std::vector<Container> sizedContainers()
    {
        return {
            { "wav",          2, withFormat (SF_FORMAT_WAV | SF_FORMAT_PCM_16),                 2, "data" },
            { "rifx",         1, withFormat (SF_FORMAT_WAV | SF_FORMAT_PCM_16 | SF_ENDIAN_BIG), 2, "data" },
            { "wavex24",      3, withFormat (SF_FORMAT_WAVEX | SF_FORMAT_PCM_24),               3, "data" },
            { "rf64",         2, withFormat (SF_FORMAT_RF64 | SF_FORMAT_PCM_16),                2, "data" },
            { "aiff",         2, withFormat (SF_FORMAT_AIFF | SF_FORMAT_PCM_16),                2, "SSND" },
            { "aifc-float",   1, withFormat (SF_FORMAT_AIFF | SF_FORMAT_FLOAT),                 4, "SSND" },
            { "wav-80chunks", 2, [] (const juce::File& file, int channels, const std::vector<short>& frames)
                                 { return wavWithSmallChunksBeforeData (file, channels, frames, 80); }, 2, "data" },
        };
    }

    /** The file opens (its channels and rate can be judged), and its first
        read fails, naming what the header declares, with nothing delivered. */
    void expectNothingReadFromACutFile (const juce::File& file, const juce::String& what, const juce::String& reason)
    {
        juce::String error;
        auto input = AudioInput::open (file, error);
        ASSERT_NE (input, nullptr) << what << ": " << error;
        const auto read = readAll (*input);
        EXPECT_TRUE (read.problem.contains (reason)) << what << ": " << read.problem;
        EXPECT_TRUE (read.samples.empty()) << what;
    }
}

TEST (AudioInput, WholeFilesOfEveryContainerReadEveryFrame)
{
    HostTestFolder temp;
    for (const auto& container : sizedContainers())
    {
        const auto frames = SoundFiles::tone (container.channels, 3000);
        const auto file = container.write (temp.file (juce::String (container.name) + ".wav"), container.channels, frames);

        juce::String error;
        auto input = AudioInput::open (file, error);
        ASSERT_NE (input, nullptr) << container.name << ": " << error;
        EXPECT_TRUE (input->lengthIsKnown()) << container.name;
        const auto read = readAll (*input);
        EXPECT_TRUE (read.problem.isEmpty()) << container.name << ": " << read.problem;
        EXPECT_EQ (read.samples, SoundFiles::asFloat (frames)) << container.name;
    }
}

TEST (AudioInput, FilesCutShortAnywhereInTheirSampleDataFailTheirFirstRead)
{
    HostTestFolder temp;
    for (const auto& container : sizedContainers())
    {
        const auto frames = SoundFiles::tone (container.channels, 3000);
        const auto whole = SoundFiles::bytesOf (container.write (temp.file ("whole"), container.channels, frames));
        // An SSND chunk's samples follow its offset and block size fields.
        const auto dataStart = SoundFiles::findChunk (whole, container.sampleChunk) + (std::strcmp (container.sampleChunk, "SSND") == 0 ? 16 : 8);
        const auto dataEnd = dataStart + (int) frames.size() * container.sampleBytes;
        for (const auto keep : { dataEnd - 1, (dataStart + dataEnd) / 2, dataStart + 1 })
        {
            const auto cut = temp.file (juce::String (container.name) + "-" + juce::String (keep) + ".wav");
            SoundFiles::writeBytes (cut, juce::MemoryBlock (whole.getData(), (size_t) keep));

            expectNothingReadFromACutFile (cut, juce::String (container.name) + " cut at " + juce::String (keep),
                                           "ends early: its header declares " + juce::String (dataEnd - dataStart) + " bytes");
        }
    }
}

TEST (AudioInput, HeadersThatClaimMoreSampleDataThanTheFileHoldsFailTheFirstRead)
{
    HostTestFolder temp;
    const auto frames = SoundFiles::tone (2, 3000);
    const auto rf64 = SoundFiles::bytesOf (SoundFiles::write (temp.file ("whole.rf64"), SF_FORMAT_RF64 | SF_FORMAT_PCM_16,
                                                              2, toneRate, frames));
    const auto ds64 = SoundFiles::findChunk (rf64, "ds64") + 8;
    const auto wav = SoundFiles::bytesOf (SoundFiles::write (temp.file ("whole.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16,
                                                             2, toneRate, frames));
    const auto aiff = SoundFiles::bytesOf (SoundFiles::write (temp.file ("whole.aiff"), SF_FORMAT_AIFF | SF_FORMAT_PCM_16,
                                                              2, toneRate, frames));

    struct Case { const char* name; juce::MemoryBlock bytes; juce::uint64 declared; };
    std::vector<Case> cases;
    {
        // ds64 sizes and count all ten times what is there.
        auto bytes = rf64;
        for (const auto field : { 0, 8, 16 })
            SoundFiles::putLittleEndian64 (bytes, ds64 + field, SoundFiles::littleEndian64At (rf64, ds64 + field) * 10);
        cases.push_back ({ "rf64-ds64-ten-times", bytes, 12000u * 10 });
    }
    {
        auto bytes = rf64;
        SoundFiles::putLittleEndian64 (bytes, ds64 + 8, 12004);
        cases.push_back ({ "rf64-one-frame-more", bytes, 12004 });
    }
    {
        // Sizes beyond 4 GB, which only a 64-bit field can state.
        auto bytes = rf64;
        SoundFiles::putLittleEndian64 (bytes, ds64 + 8, 0x123456789ull);
        cases.push_back ({ "rf64-beyond-4gb", bytes, 0x123456789ull });
    }
    {
        auto bytes = wav;
        SoundFiles::putLittleEndian32 (bytes, SoundFiles::findChunk (wav, "data") + 4, 12004);
        cases.push_back ({ "wav-one-frame-more", bytes, 12004 });
    }
    {
        // 0x7FFFF000 is a placeholder only when it is whole frames: here it is one frame off.
        auto bytes = wav;
        SoundFiles::putLittleEndian32 (bytes, SoundFiles::findChunk (wav, "data") + 4, 0x7FFFF000u - 4);
        cases.push_back ({ "wav-near-placeholder", bytes, 0x7FFFF000u - 4 });
    }
    {
        auto bytes = aiff;
        SoundFiles::putBigEndian32 (bytes, SoundFiles::findChunk (aiff, "SSND") + 4, 8 + 12004);
        cases.push_back ({ "aiff-one-frame-more", bytes, 12004 });
    }

    for (const auto& c : cases)
    {
        expectNothingReadFromACutFile (SoundFiles::writeBytes (temp.file (c.name), c.bytes), c.name,
                                       "ends early: its header declares " + juce::String ((juce::int64) c.declared) + " bytes");
    }
}

namespace
{
    /** What writers leave in a header they cannot go back to, applied to a
        whole file of `frames`: sox's placeholders as it writes them to a
        pipe, all ones, zero sizes, a FLAC that counts no frames. */
    struct Streamed
    {
        const char* name;
        int format;
        int channels;
        std::function<void (juce::MemoryBlock&)> leavePlaceholders;
    };

    void setWavSizes (juce::MemoryBlock& bytes, juce::uint32 riff, juce::uint32 data)
    {
        SoundFiles::putLittleEndian32 (bytes, 4, riff);
        SoundFiles::putLittleEndian32 (bytes, SoundFiles::findChunk (bytes, "data") + 4, data);
    }

    /** sox's AIFF to a pipe: 0x7F000000 bytes of whole frames, in SSND (with
        its 8-byte fields), FORM and COMM. */
    void setSoxAiffSizes (juce::MemoryBlock& bytes, juce::uint32 frameBytes)
    {
        const auto sampleBytes = 0x7F000000u - 0x7F000000u % frameBytes;
        const auto ssnd = SoundFiles::findChunk (bytes, "SSND");
        SoundFiles::putBigEndian32 (bytes, 4, (juce::uint32) ssnd + 16 - 8 + sampleBytes);
        SoundFiles::putBigEndian32 (bytes, ssnd + 4, 8 + sampleBytes);
        SoundFiles::putBigEndian32 (bytes, SoundFiles::findChunk (bytes, "COMM") + 10, sampleBytes / frameBytes);
    }

    std::vector<Streamed> streamedFiles()
    {
        const auto wav16 = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
        return {
            // sox -t wav -: 0x7FFFF000 rounded down to whole 10-byte frames, RIFF 36 more.
            { "sox-wav-5ch", wav16, 5, [] (juce::MemoryBlock& b) { setWavSizes (b, 0x7FFFEFFEu + 36, 0x7FFFEFFEu); } },
            { "sox-wav-24bit", SF_FORMAT_WAV | SF_FORMAT_PCM_24, 1,
              [] (juce::MemoryBlock& b) { setWavSizes (b, 0x7FFFEFFFu + 36, 0x7FFFEFFFu); } },
            { "all-ones-wav", wav16, 2, [] (juce::MemoryBlock& b) { setWavSizes (b, 0xFFFFFFFFu, 0xFFFFFFFFu); } },
            // The largest signed size, and a RIFF size that overflows past it.
            { "max-signed-wav", wav16, 2, [] (juce::MemoryBlock& b) { setWavSizes (b, 0x7FFFFFFFu + 36u, 0x7FFFFFFFu); } },
            // A header written before any data, never updated.
            { "zero-data-header-only-riff", wav16, 2, [] (juce::MemoryBlock& b) { setWavSizes (b, 36, 0); } },
            { "zero-data-zero-riff", wav16, 2, [] (juce::MemoryBlock& b) { setWavSizes (b, 0, 0); } },
            { "zero-data-all-ones-riff", wav16, 2, [] (juce::MemoryBlock& b) { setWavSizes (b, 0xFFFFFFFFu, 0); } },
            { "sox-aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_16, 2, [] (juce::MemoryBlock& b) { setSoxAiffSizes (b, 4); } },
            { "sox-aiff-6ch-24bit", SF_FORMAT_AIFF | SF_FORMAT_PCM_24, 6, [] (juce::MemoryBlock& b) { setSoxAiffSizes (b, 18); } },
            { "sox-aifc-float", SF_FORMAT_AIFF | SF_FORMAT_FLOAT, 1, [] (juce::MemoryBlock& b) { setSoxAiffSizes (b, 4); } },
            // Little-endian samples in an AIFC ('sowt'): read in their own byte order.
            { "aifc-sowt", SF_FORMAT_AIFF | SF_FORMAT_PCM_16 | SF_ENDIAN_LITTLE, 2,
              [] (juce::MemoryBlock& b) { setSoxAiffSizes (b, 4); } },
            { "rf64-zero-ds64", SF_FORMAT_RF64 | SF_FORMAT_PCM_16, 2, [] (juce::MemoryBlock& b)
              {
                  const auto ds64 = SoundFiles::findChunk (b, "ds64") + 8;
                  for (const auto field : { 0, 8, 16 })
                      SoundFiles::putLittleEndian64 (b, ds64 + field, 0);
              } },
            // STREAMINFO's 36-bit total of frames set to 0: "unknown".
            { "flac-no-total", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 2, [] (juce::MemoryBlock& b)
              {
                  b[21] = (char) (b[21] & 0xF0);
                  for (int i = 22; i < 26; ++i)
                      b[i] = 0;
              } },
        };
    }
}

TEST (AudioInput, LengthsTheWriterCouldNotKnowAreReadToTheEndOfTheFile)
{
    HostTestFolder temp;
    for (const auto& streamed : streamedFiles())
    {
        const auto frames = SoundFiles::tone (streamed.channels, 3001);
        const auto file = SoundFiles::write (temp.file (streamed.name), streamed.format, streamed.channels, toneRate, frames);
        auto bytes = SoundFiles::bytesOf (file);
        streamed.leavePlaceholders (bytes);
        SoundFiles::writeBytes (file, bytes);

        juce::String error;
        auto input = AudioInput::open (file, error);
        ASSERT_NE (input, nullptr) << streamed.name << ": " << error;
        const auto read = readAll (*input);
        EXPECT_TRUE (read.problem.isEmpty()) << streamed.name << ": " << read.problem;
        EXPECT_EQ (read.samples, SoundFiles::asFloat (frames)) << streamed.name;
        EXPECT_EQ (input->framesRead(), 3001) << streamed.name;
    }
}

TEST (AudioInput, AStreamedFileLongerThanItsPlaceholderIsReadPastIt)
{
    // 3 GB of samples behind sox's 2 GB placeholder, sparse so that it costs
    // no disk: the placeholder is no claim, so the read runs to the end.
    HostTestFolder temp;
    const auto file = SoundFiles::write (temp.file ("long.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, toneRate,
                                         SoundFiles::tone (2, 1000));
    auto bytes = SoundFiles::bytesOf (file);
    setWavSizes (bytes, 0x7FFFF000u + 36, 0x7FFFF000u);
    SoundFiles::writeBytes (file, bytes);
    const auto dataStart = SoundFiles::findChunk (bytes, "data") + 8;
    const juce::int64 sampleBytes = 3LL * 1024 * 1024 * 1024;
    ASSERT_EQ (::truncate (file.getFullPathName().toRawUTF8(), (off_t) (dataStart + sampleBytes)), 0);

    juce::String error;
    auto input = AudioInput::open (file, error);
    ASSERT_NE (input, nullptr) << error;
    EXPECT_EQ (input->length(), sampleBytes / 4);
    EXPECT_GT (input->length(), 0x7FFFF000LL / 4);
}

TEST (AudioInput, AnRf64OverFourGigabytesIsWalkedPastItsDataByTheSizeInDs64)
{
    // 5 GB of samples, sparse so that it costs no disk. Four of their bytes,
    // where the data chunk's 32-bit placeholder would end, read "data": a
    // walk that stepped by the placeholder would count a second data chunk.
    HostTestFolder temp;
    const auto file = SoundFiles::write (temp.file ("long.wav"), SF_FORMAT_RF64 | SF_FORMAT_PCM_16, 1, toneRate,
                                         SoundFiles::tone (1, 1000));
    auto bytes = SoundFiles::bytesOf (file);
    const auto body = SoundFiles::findChunk (bytes, "data") + 8;
    const juce::int64 sampleBytes = 5LL * 1024 * 1024 * 1024;
    const auto ds64 = SoundFiles::findChunk (bytes, "ds64") + 8;
    SoundFiles::putLittleEndian64 (bytes, ds64, (juce::uint64) (body + sampleBytes - 8));
    SoundFiles::putLittleEndian64 (bytes, ds64 + 8, (juce::uint64) sampleBytes);
    SoundFiles::putLittleEndian64 (bytes, ds64 + 16, (juce::uint64) sampleBytes / 2);
    SoundFiles::writeBytes (file, juce::MemoryBlock (bytes.getData(), (size_t) body));
    ASSERT_EQ (::truncate (file.getFullPathName().toRawUTF8(), (off_t) (body + sampleBytes)), 0);
    {
        const auto descriptor = ::open (file.getFullPathName().toRawUTF8(), O_WRONLY);
        ASSERT_GE (descriptor, 0);
        const char fake[] = "data\x10\0\0\0";
        EXPECT_EQ (::pwrite (descriptor, fake, 8, (off_t) (body + 0xFFFFFFFFLL + 1)), 8);
        ::close (descriptor);
    }

    juce::String error;
    auto input = AudioInput::open (file, error);
    ASSERT_NE (input, nullptr) << error;
    EXPECT_EQ (input->length(), sampleBytes / 2);
}

TEST (AudioInput, AnEmptyDataChunkThatTheContainerCountsIsNoAudioNotAStream)
{
    // RIFF counts the LIST chunk after an empty data chunk: a whole file
    // without samples, whose trailing chunk must not be played as sound.
    HostTestFolder temp;
    juce::MemoryOutputStream out;
    out << "RIFF";
    out.writeInt (4 + 24 + 8 + 8 + 12);
    out << "WAVEfmt ";
    out.writeInt (16);
    out.writeShort (1);
    out.writeShort (2);
    out.writeInt (toneRate);
    out.writeInt (toneRate * 4);
    out.writeShort (4);
    out.writeShort (16);
    out << "data";
    out.writeInt (0);
    out << "LIST";
    out.writeInt (4);
    out << "INFO";
    const auto file = SoundFiles::writeBytes (temp.file ("empty.wav"), out.getMemoryBlock());

    juce::String error;
    EXPECT_EQ (AudioInput::open (file, error), nullptr);
    EXPECT_TRUE (error.contains ("holds no audio")) << error;
}

TEST (ContainerSizes, AWalkThroughMillionsOfEmptyChunksGivesUpWithoutReachingData)
{
    // 4 GB of zeros after a RIFF header reads as 500 million empty chunks.
    HostTestFolder temp;
    const auto file = temp.file ("zeros.wav");
    juce::MemoryOutputStream out;
    out << "RIFF";
    out.writeInt (-1);
    out << "WAVE";
    SoundFiles::writeBytes (file, out.getMemoryBlock());
    const juce::int64 size = 4LL * 1024 * 1024 * 1024;
    ASSERT_EQ (::truncate (file.getFullPathName().toRawUTF8(), (off_t) size), 0);

    const auto descriptor = ::open (file.getFullPathName().toRawUTF8(), O_RDONLY);
    ASSERT_GE (descriptor, 0);
    const auto sizes = ContainerSizes::read (descriptor, size, 4);
    ::close (descriptor);
    EXPECT_EQ (sizes.claim, ContainerSizes::Claim::dataNotFound);
}

namespace
{
    WholeRead openAndReadAll (const juce::File& file, juce::String& error)
    {
        auto input = AudioInput::open (file, error);
        return input == nullptr ? WholeRead {} : readAll (*input);
    }
}

TEST (AudioInput, FilesBehindId3TagsReadEveryFrameAndTheirClaimsStillCount)
{
    HostTestFolder temp;
    const auto frames = SoundFiles::tone (2, 3000);
    struct Case { const char* name; int format; juce::MemoryBlock tags; };
    const Case cases[] = {
        // The bytes a tagger leaves: `printf 'ID3\3\0\0\0\0\0\144'` and 100 bytes of padding.
        { "flac-id3v23",        SF_FORMAT_FLAC | SF_FORMAT_PCM_16, SoundFiles::id3Tag (3, 100) },
        // A size that uses all four syncsafe bytes, and the 2.4 footer the size does not count.
        { "flac-id3v24-large",  SF_FORMAT_FLAC | SF_FORMAT_PCM_24, SoundFiles::id3Tag (4, (1 << 21) + (2 << 14) + (3 << 7) + 4) },
        { "flac-id3v24-footer", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, SoundFiles::id3Tag (4, 37, true) },
        { "flac-two-tags",      SF_FORMAT_FLAC | SF_FORMAT_PCM_16,
          SoundFiles::joined (SoundFiles::id3Tag (3, 10), SoundFiles::id3Tag (4, 0, true)) },
        { "wav-id3",            SF_FORMAT_WAV | SF_FORMAT_PCM_16,  SoundFiles::id3Tag (3, 51) },
        { "aiff-id3",           SF_FORMAT_AIFF | SF_FORMAT_PCM_16, SoundFiles::id3Tag (4, 20, true) },
    };
    for (const auto& c : cases)
    {
        const auto plain = SoundFiles::bytesOf (SoundFiles::write (temp.file (c.name), c.format, 2, toneRate, frames));
        const auto file = SoundFiles::writeBytes (temp.file (c.name), SoundFiles::joined (c.tags, plain));
        juce::String error;
        const auto read = openAndReadAll (file, error);
        EXPECT_TRUE (error.isEmpty()) << c.name << ": " << error;
        EXPECT_TRUE (read.problem.isEmpty()) << c.name << ": " << read.problem;
        EXPECT_EQ (read.samples, SoundFiles::asFloat (frames)) << c.name;

        // The header's claim is read behind the tag too: a cut file is refused, not rendered shorter.
        if ((c.format & SF_FORMAT_TYPEMASK) != SF_FORMAT_FLAC)
        {
            const auto tagged = SoundFiles::joined (c.tags, plain);
            const auto cut = SoundFiles::writeBytes (temp.file (juce::String (c.name) + "-cut"),
                                                     juce::MemoryBlock (tagged.getData(), tagged.getSize() - 1000));
            expectNothingReadFromACutFile (cut, juce::String (c.name) + " cut", "ends early: its header declares 12000 bytes");
        }
    }

    // A tag that claims more than the file holds hides nothing behind it.
    const auto tag = SoundFiles::id3Tag (3, 100);
    const auto overlong = SoundFiles::writeBytes (temp.file ("overlong.flac"), juce::MemoryBlock (tag.getData(), 60));
    juce::String error;
    EXPECT_EQ (AudioInput::open (overlong, error), nullptr);
    EXPECT_TRUE (error.contains ("an ID3 tag at its start claims more bytes than the file holds")) << error;
}

namespace
{
    /** A ramp over nearly the whole 24-bit range, a different one per channel. */
    std::vector<juce::int32> ramp24 (int channels, int frames)
    {
        std::vector<juce::int32> samples;
        for (int i = 0; i < frames; ++i)
            for (int c = 0; c < channels; ++c)
                samples.push_back ((c % 2 == 0 ? 1 : -1) * (-8000000 + (juce::int32) ((juce::int64) i * 16000000 / frames)));
        return samples;
    }

    /** Where a 24-bit sample lies in its 4-byte block. */
    enum class Placement
    {
        upper,       // the low byte zero
        lowerSigned, // the top byte repeats the sign
        lowerZeroTop // the top byte zero (ALSA's S24_LE as many drivers write it)
    };

    std::vector<juce::int32> inBlocks (const std::vector<juce::int32>& samples, Placement placement)
    {
        std::vector<juce::int32> blocks;
        for (const auto sample : samples)
            blocks.push_back (placement == Placement::upper        ? (juce::int32) ((juce::uint32) sample << 8)
                              : placement == Placement::lowerSigned ? sample
                                                                    : (juce::int32) ((juce::uint32) sample & 0xFFFFFFu));
        return blocks;
    }


    std::vector<float> asFloat24 (const std::vector<juce::int32>& samples)
    {
        std::vector<float> result;
        for (const auto sample : samples)
            result.push_back ((float) sample / 8388608.0f);
        return result;
    }
}

TEST (AudioInput, TwentyFourBitSamplesInFourByteBlocksAreReadFromTheBytesTheDataShows)
{
    // 1,000 frames of a ramp is what the decoder alone takes for 1,333 frames of 3 bytes.
    HostTestFolder temp;
    using P = Placement;
    struct Case { const char* name; const char* container; int channels; Placement placement; bool extensible; };
    const Case cases[] = {
        { "upper-mono",           "RIFF", 1, P::upper,        false },
        { "lower-mono",           "RIFF", 1, P::lowerSigned,  false },
        { "upper-stereo",         "RIFF", 2, P::upper,        false },
        { "lower-stereo",         "RIFF", 2, P::lowerSigned,  false },
        { "upper-big-endian",     "RIFX", 2, P::upper,        false },
        { "lower-big-endian",     "RIFX", 1, P::lowerSigned,  false },
        { "lower-extensible",     "RIFF", 2, P::lowerSigned,  true },
        { "upper-3ch-extensible", "RIFF", 3, P::upper,        true },
        { "zero-top-mono",        "RIFF", 1, P::lowerZeroTop, false },
        { "zero-top-stereo",      "RIFF", 2, P::lowerZeroTop, false },
        { "zero-top-big-endian",  "RIFX", 2, P::lowerZeroTop, false },
        { "zero-top-extensible",  "RIFF", 3, P::lowerZeroTop, true },
    };
    for (const auto& c : cases)
    {
        const auto samples = ramp24 (c.channels, 1000);
        const auto file = SoundFiles::writeBytes (temp.file (juce::String (c.name) + ".wav"),
                                                  SoundFiles::wav24In4 (c.container, c.channels, toneRate,
                                                                        inBlocks (samples, c.placement), c.extensible));
        juce::String error;
        auto input = AudioInput::open (file, error);
        ASSERT_NE (input, nullptr) << c.name << ": " << error;
        EXPECT_EQ (input->length(), 1000) << c.name;
        const auto read = readAll (*input);
        EXPECT_TRUE (read.problem.isEmpty()) << c.name << ": " << read.problem;
        EXPECT_EQ (read.samples, asFloat24 (samples)) << c.name;
    }

    // Silence reads the same from either three bytes.
    juce::String error;
    const auto silent = SoundFiles::writeBytes (temp.file ("silent.wav"),
                                                SoundFiles::wav24In4 ("RIFF", 2, toneRate, std::vector<juce::int32> (2000, 0)));
    const auto read = openAndReadAll (silent, error);
    EXPECT_TRUE (error.isEmpty()) << error;
    EXPECT_EQ (read.samples, std::vector<float> (2000, 0.0f));

    // Written to a pipe, with sox's placeholder sizes: read to the end, in whole 4-byte blocks.
    const auto samples = ramp24 (2, 1001);
    for (const auto placement : { P::lowerSigned, P::lowerZeroTop })
    {
        auto bytes = SoundFiles::wav24In4 ("RIFF", 2, toneRate, inBlocks (samples, placement));
        setWavSizes (bytes, 0x7FFFF000u + 36, 0x7FFFF000u);
        const auto streamed = openAndReadAll (SoundFiles::writeBytes (temp.file ("streamed.wav"), bytes), error);
        EXPECT_TRUE (error.isEmpty()) << error;
        EXPECT_TRUE (streamed.problem.isEmpty()) << streamed.problem;
        EXPECT_EQ (streamed.samples, asFloat24 (samples));
    }
}

TEST (AudioInput, TwentyFourBitSamplesInFourByteBlocksAreRefusedWhereTheDataCannotTellWhichBytesHoldThem)
{
    HostTestFolder temp;
    // 100,000 stereo frames: 800 KB, more than one look at the data takes.
    constexpr int frames = 100000;
    const auto lower = inBlocks (ramp24 (2, frames), Placement::lowerSigned);

    struct Case { const char* name; std::vector<juce::int32> blocks; const char* reason; };
    std::vector<Case> cases;
    {
        // A 16-bit ramp moved up a byte: the low byte is zero and the top byte
        // the sign, so it is a quiet ramp in the upper bytes or a loud one in the lower.
        std::vector<juce::int32> blocks;
        for (int i = 0; i < 2 * frames; ++i)
            blocks.push_back ((juce::int32) ((juce::uint32) ((i % 65536) - 32768) << 8));
        cases.push_back ({ "both", blocks, "which holds the sound cannot be told" });
    }
    {
        juce::Random random (3);
        std::vector<juce::int32> blocks;
        for (int i = 0; i < 2 * frames; ++i)
            blocks.push_back (random.nextInt());
        cases.push_back ({ "noise", blocks, "neither the upper three bytes" });
    }
    {
        // Samples in the lower bytes up to the last block, whose top byte is no sign.
        auto blocks = lower;
        blocks.back() = (juce::int32) 0x12345678;
        cases.push_back ({ "last-block-differs", blocks, "neither the upper three bytes" });
    }
    {
        auto blocks = inBlocks (ramp24 (2, frames), Placement::upper);
        std::copy (lower.begin() + frames, lower.end(), blocks.begin() + frames);
        cases.push_back ({ "upper-then-lower", blocks, "neither the upper three bytes" });
    }
    {
        // The top byte the sign in the first half, zero in the second: neither throughout.
        auto blocks = inBlocks (ramp24 (2, frames), Placement::lowerZeroTop);
        std::copy (lower.begin(), lower.begin() + frames, blocks.begin());
        cases.push_back ({ "sign-then-zero-top", blocks, "nor the lower three (the top byte is neither always zero nor only the sign)" });
    }

    for (const auto& c : cases)
    {
        const auto file = SoundFiles::writeBytes (temp.file (juce::String (c.name) + ".wav"),
                                                  SoundFiles::wav24In4 ("RIFF", 2, toneRate, c.blocks));
        juce::String error;
        EXPECT_EQ (AudioInput::open (file, error), nullptr) << c.name;
        EXPECT_TRUE (error.contains ("its 24-bit samples lie in 4-byte blocks")) << c.name << ": " << error;
        EXPECT_TRUE (error.contains (c.reason)) << c.name << ": " << error;
    }
}
