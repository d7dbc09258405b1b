// The host program on input headers other tools read or that a decoder
// misreads: a FLAC behind an ID3 tag, 24-bit samples in 4-byte blocks, and
// broken headers, refused in the host's own words.
#include "HostRun.h"
#include "HostTestFolder.h"
#include "SoundFiles.h"
#include "support/AudioMeasure.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <sndfile.h>

namespace
{
    juce::StringArray outputLines (const juce::String& text)
    {
        return juce::StringArray::fromLines (text.trimEnd());
    }

    /** Renders `input` bypassed, so the output is the input as it was decoded; its first channel. */
    std::vector<float> renderBypassed (const HostTestFolder& temp, const juce::File& input, juce::String& output)
    {
        const auto out = temp.file ("out.wav");
        const auto outcome = HostRun::run ({ "render", input.getFullPathName(), out.getFullPathName(), "--bypass" });
        output = outcome.output;
        if (outcome.exitCode != 0)
            return {};
        auto wav = HostTestFolder::readWav (out);
        out.deleteFile();
        return wav.channels.empty() ? std::vector<float>() : wav.channels[0];
    }

    /** The bytes of an 80-bit extended float, as an AIFF's COMM chunk holds its rate. */
    juce::MemoryBlock extendedFloat (long double value)
    {
        unsigned char bytes[10] = {};
        if (std::isnan (value))
        {
            bytes[0] = 0x7F; bytes[1] = 0xFF; bytes[2] = 0xC0;
        }
        else if (std::isinf (value))
        {
            bytes[0] = 0x7F; bytes[1] = 0xFF; bytes[2] = 0x80;
        }
        else if (value != 0)
        {
            int exponent = 0;
            const auto fraction = std::frexp (std::fabs (value), &exponent);
            const auto mantissa = (juce::uint64) std::ldexp (fraction, 64);
            const int biased = exponent - 1 + 16383;
            bytes[0] = (unsigned char) ((value < 0 ? 0x80 : 0) | (biased >> 8));
            bytes[1] = (unsigned char) biased;
            for (int i = 0; i < 8; ++i)
                bytes[2 + i] = (unsigned char) (mantissa >> (56 - 8 * i));
        }
        return { bytes, sizeof (bytes) };
    }
}

TEST (HostProgramInput, AFlacBehindAnId3TagRendersEveryFrame)
{
    HostTestFolder temp;
    const auto frames = SoundFiles::tone (1, 48000);
    const auto flac = SoundFiles::write (temp.file ("in.flac"), SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 1, 48000, frames);
    // { printf 'ID3\003\0\0\0\0\0\144'; head -c 100 /dev/zero; cat in.flac; } > id3.flac
    const auto tagged = SoundFiles::writeBytes (temp.file ("id3.flac"),
                                                SoundFiles::joined (SoundFiles::id3Tag (3, 100), SoundFiles::bytesOf (flac)));

    juce::String output;
    const auto rendered = renderBypassed (temp, tagged, output);
    EXPECT_TRUE (output.contains ("1.000 s")) << output;
    EXPECT_EQ (rendered, SoundFiles::asFloat (frames)) << output;
}

TEST (HostProgramInput, TwentyFourBitSamplesInFourByteBlocksRenderAsTheyWereRecorded)
{
    HostTestFolder temp;
    // The 1,000-frame ramp the decoder alone takes for 1,333 frames of noise,
    // in the upper three bytes of each block, as ALSA's recorder puts them.
    std::vector<juce::int32> ramp;
    for (int i = 0; i < 1000; ++i)
        ramp.push_back ((juce::int32) ((juce::uint32) (i * 8000 - 4000000) << 8));
    const auto rampFile = SoundFiles::writeBytes (temp.file ("ramp.wav"), SoundFiles::wav24In4 ("RIFF", 1, 48000, ramp));
    juce::String output;
    const auto rampOut = renderBypassed (temp, rampFile, output);
    ASSERT_EQ (rampOut.size(), 1000u) << output;
    EXPECT_NEAR (rampOut.front(), -4000000.0 / 8388608.0, 1.0e-9);
    // Every step the same: a ramp, not noise.
    for (size_t i = 1; i < rampOut.size(); ++i)
        ASSERT_NEAR (rampOut[i] - rampOut[i - 1], 8000.0 / 8388608.0, 1.0e-6) << "frame " << i;

    // A 1 kHz sine at -6 dBFS sign-extended in the lower three bytes.
    std::vector<juce::int32> sine;
    for (int i = 0; i < 48000; ++i)
        sine.push_back ((juce::int32) std::lround (0.5 * 8388607.0 * std::sin (2.0 * juce::MathConstants<double>::pi * 1000.0 * i / 48000.0)));
    const auto sineFile = SoundFiles::writeBytes (temp.file ("sine.wav"), SoundFiles::wav24In4 ("RIFF", 1, 48000, sine));
    const auto sineOut = renderBypassed (temp, sineFile, output);
    ASSERT_EQ (sineOut.size(), 48000u) << output;
    EXPECT_NEAR (AudioMeasure::fftPeakFrequency (sineOut, 48000.0, 100.0, 10000.0), 1000.0, 5.0);
    EXPECT_NEAR (juce::Decibels::gainToDecibels (AudioMeasure::peak (sineOut)), -6.02, 0.01);
    EXPECT_NEAR (AudioMeasure::rms (sineOut), 0.5 / std::sqrt (2.0), 0.001);
}

TEST (HostProgramInput, BrokenHeadersAreRefusedInOneLineSayingWhatIsWrong)
{
    HostTestFolder temp;
    const auto frames = SoundFiles::tone (2, 2000);
    const auto wav = SoundFiles::encoded (temp.file ("w"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 48000, frames);
    const auto rf64 = SoundFiles::encoded (temp.file ("r"), SF_FORMAT_RF64 | SF_FORMAT_PCM_16, 2, 48000, frames);
    const auto aiff = SoundFiles::encoded (temp.file ("a"), SF_FORMAT_AIFF | SF_FORMAT_PCM_16, 2, 48000, frames);

    struct Case { juce::String name; juce::MemoryBlock bytes; const char* reason; };
    std::vector<Case> cases;
    {
        auto bytes = wav;
        const auto data = SoundFiles::findChunk (wav, "data");
        bytes.append (static_cast<const char*> (wav.getData()) + data, wav.getSize() - (size_t) data);
        SoundFiles::putLittleEndian32 (bytes, 4, (juce::uint32) bytes.getSize() - 8);
        cases.push_back ({ "two-data.wav", bytes, "it has 2 data chunks: which of them holds the sound cannot be told" });
    }
    for (const juce::uint32 rate : { 0u, 4000000000u })
    {
        auto bytes = wav;
        SoundFiles::putLittleEndian32 (bytes, SoundFiles::findChunk (wav, "fmt ") + 12, rate);
        cases.push_back ({ "rate" + juce::String (rate) + ".wav", bytes, rate == 0 ? "a sample rate of 0 Hz is outside what a host runs at"
                                                                               : "a sample rate of 4000000000 Hz is outside what a host runs at" });
    }
    {
        auto bytes = rf64;
        const auto ds64 = SoundFiles::findChunk (rf64, "ds64");
        std::memcpy (static_cast<char*> (bytes.getData()) + ds64, "JUNK", 4);
        cases.push_back ({ "no-ds64.wav", bytes, "it is an RF64 file, and no ds64 chunk gives the size of its data" });
    }
    const auto ssnd = SoundFiles::findChunk (aiff, "SSND");
    {
        juce::MemoryBlock bytes (aiff.getData(), (size_t) ssnd);
        SoundFiles::putBigEndian32 (bytes, 4, (juce::uint32) bytes.getSize() - 8);
        cases.push_back ({ "no-ssnd.aiff", bytes, "it has no SSND chunk" });
    }
    cases.push_back ({ "cut30.aiff", juce::MemoryBlock (aiff.getData(), 30), "the file ends inside its 'COMM' chunk, before the sample data" });

    struct Rate { const char* name; long double value; const char* reason; };
    const Rate rates[] = {
        { "0",     0.0L,                                           "a sample rate of 0 Hz is outside what a host runs at" },
        { "nan",   std::numeric_limits<long double>::quiet_NaN(), "its header gives a sample rate that is not a number" },
        { "inf",   std::numeric_limits<long double>::infinity(),  "its header gives an infinite sample rate" },
        { "1e30",  1.0e30L,                                        "a sample rate of 1e+30 Hz is outside what a host runs at" },
        { "neg",   -44100.0L,                                      "a sample rate of -44100 Hz is outside what a host runs at" },
        { "half",  0.5L,                                           "a sample rate of 0.5 Hz is outside what a host runs at" },
    };
    const auto comm = SoundFiles::findChunk (aiff, "COMM");
    for (const auto& rate : rates)
    {
        auto bytes = aiff;
        const auto field = extendedFloat (rate.value);
        bytes.copyFrom (field.getData(), comm + 16, field.getSize());
        cases.push_back ({ juce::String ("rate-") + rate.name + ".aiff", bytes, rate.reason });
    }

    const auto out = temp.file ("out.wav");
    for (const auto& c : cases)
        SoundFiles::writeBytes (temp.file (c.name), c.bytes);
    const auto before = temp.listing();
    for (const auto& c : cases)
    {
        const auto outcome = HostRun::run ({ "render", temp.file (c.name).getFullPathName(), out.getFullPathName() });
        EXPECT_EQ (outcome.exitCode, 1) << c.name << "\n" << outcome.output;
        EXPECT_TRUE (outcome.output.contains (c.reason)) << c.name << "\n" << outcome.output;
        EXPECT_EQ (outputLines (outcome.output).size(), 1) << c.name << "\n" << outcome.output;
        // Neither the decoder's own wording nor a rate the file does not hold.
        for (const auto* foreign : { "nternal", " 1 Hz", "67108864", "800000000" })
            EXPECT_FALSE (outcome.output.contains (foreign)) << c.name << "\n" << outcome.output;
        EXPECT_EQ (temp.listing(), before) << c.name;
    }
}

TEST (HostProgramInput, TwentyFourBitSamplesWhoseBytesCannotBeToldApartAreRefusedAndWriteNothing)
{
    HostTestFolder temp;
    std::vector<juce::int32> blocks;
    for (int i = 0; i < 1000; ++i)
        blocks.push_back ((juce::int32) ((juce::uint32) (i * 60 - 30000) << 8));
    const auto in = SoundFiles::writeBytes (temp.file ("ambiguous.wav"), SoundFiles::wav24In4 ("RIFF", 1, 48000, blocks));
    const auto before = temp.listing();
    const auto outcome = HostRun::run ({ "render", in.getFullPathName(), temp.file ("out.wav").getFullPathName() });
    EXPECT_EQ (outcome.exitCode, 1) << outcome.output;
    EXPECT_TRUE (outcome.output.contains ("which holds the sound cannot be told")) << outcome.output;
    EXPECT_EQ (outputLines (outcome.output).size(), 1) << outcome.output;
    EXPECT_EQ (temp.listing(), before);
}

namespace
{
    /** Mono 16-bit samples of a sine at half scale, `frames` long. */
    juce::MemoryBlock halfScaleSine16 (int frames)
    {
        juce::MemoryOutputStream out;
        for (int i = 0; i < frames; ++i)
            out.writeShort ((short) std::lround (16383.5 * std::sin (i / 7.0)));
        return out.getMemoryBlock();
    }

    juce::MemoryBlock zeros (size_t count)
    {
        return juce::MemoryBlock (count, true);
    }

    /** The bytes of a string literal, zeros inside it included. */
    template <size_t size>
    juce::MemoryBlock literal (const char (&characters)[size])
    {
        return { characters, size - 1 };
    }

    /** A finished WAV whose data chunk is empty and whose RIFF size ends there, then `after`. */
    juce::MemoryBlock emptyWavThen (const juce::MemoryBlock& after)
    {
        return SoundFiles::joined (SoundFiles::plainWav (1, 1, 48000, 2, 16, {}), after);
    }

    /** The same in big-endian RIFX, its RIFF size `riffBytes`. */
    juce::MemoryBlock emptyRifxThen (juce::uint32 riffBytes, const char* chunkId, const juce::MemoryBlock& body)
    {
        juce::MemoryOutputStream out;
        out << "RIFX";
        out.writeIntBigEndian ((int) riffBytes);
        out << "WAVEfmt ";
        out.writeIntBigEndian (16);
        for (const short field : { 1, 1 })
            out.writeShortBigEndian (field);
        out.writeIntBigEndian (48000);
        out.writeIntBigEndian (96000);
        for (const short field : { 2, 16 })
            out.writeShortBigEndian (field);
        out << "data";
        out.writeIntBigEndian (0);
        out << chunkId;
        out.writeIntBigEndian ((int) body.getSize());
        out.write (body.getData(), body.getSize());
        return out.getMemoryBlock();
    }

    /** A whole AIFF (or AIFC) whose SSND chunk holds nothing, then `after`. */
    juce::MemoryBlock emptyAiffThen (const juce::MemoryBlock& whole, const juce::MemoryBlock& after)
    {
        const auto ssnd = SoundFiles::findChunk (whole, "SSND");
        juce::MemoryBlock bytes (whole.getData(), (size_t) ssnd + 16);
        SoundFiles::putBigEndian32 (bytes, ssnd + 4, 8);
        SoundFiles::putBigEndian32 (bytes, 4, (juce::uint32) ssnd + 16 - 8);
        SoundFiles::putBigEndian32 (bytes, SoundFiles::findChunk (whole, "COMM") + 10, 0);
        return SoundFiles::joined (bytes, after);
    }

    /** The chunk `id` with `body`, its size big-endian as in AIFF. */
    juce::MemoryBlock aiffChunk (const char* id, const juce::MemoryBlock& body)
    {
        auto bytes = SoundFiles::chunk (id, body);
        SoundFiles::putBigEndian32 (bytes, 4, (juce::uint32) body.getSize());
        return bytes;
    }

    /** A FLAC whose stream info counts no frames, as encoders writing to a pipe leave it. */
    juce::MemoryBlock withoutFrameCount (juce::MemoryBlock flac)
    {
        flac[21] = (char) (flac[21] & 0xF0);
        for (int i = 22; i < 26; ++i)
            flac[i] = 0;
        return flac;
    }
}

TEST (HostProgramInput, CraftedHeadersAreReadForWhatTheyHoldOrRefusedSayingWhatIsTrue)
{
    HostTestFolder temp;
    // What each must give: the frames rendered and their peak (or each
    // sample, where given), or one line of refusal.
    struct Case { juce::String name; juce::MemoryBlock bytes; int frames; double peakDb; juce::String reason; std::vector<float> samples = {}; };
    std::vector<Case> cases;
    const auto refused = [&cases] (const juce::String& name, const juce::MemoryBlock& bytes, const juce::String& reason)
    {
        cases.push_back ({ name, bytes, 0, 0.0, reason });
    };
    const auto rendered = [&cases] (const juce::String& name, const juce::MemoryBlock& bytes, int frames, double peakDb)
    {
        cases.push_back ({ name, bytes, frames, peakDb, {} });
    };

    // An empty finished file followed by a tag (`id3v2 -1` appends one) or
    // a chunk its RIFF size leaves out holds no audio; a stream whose writer
    // could not go back to its sizes holds what follows them.
    {
        auto tag = zeros (128);
        tag.copyFrom ("TAGA", 0, 4);
        refused ("empty-then-id3v1.wav", emptyWavThen (tag), "it holds no audio");
        refused ("empty-then-chunk.wav", emptyWavThen (SoundFiles::chunk ("LIST", literal ("INFOISFT\4\0\0\0sox\0"))), "it holds no audio");
        rendered ("streamed-empty-claim.wav", emptyWavThen (halfScaleSine16 (4800)), 4800, -6.02);

        // Streamed sound that starts with printable bytes, a chunk's id and
        // a size inside the file, or a tag's mark is sound all the same:
        // only chunks or tags that run whole to the end of the file are not.
        const std::pair<const char*, juce::MemoryBlock> starts[] = {
            { "printable", literal ("xq7!") },
            { "list", literal ("LIST\x10\0\0\0") },
            { "tag", literal ("TAGA") },
            { "id3", literal ("ID3\3\0\0\0\x7F\x7F\x7F") },
        };
        const auto emptyAiff = SoundFiles::encoded (temp.file ("e"), SF_FORMAT_AIFF | SF_FORMAT_PCM_16, 1, 48000, SoundFiles::tone (1, 480));
        for (const auto& [startName, start] : starts)
        {
            for (const bool bigEndian : { false, true })
            {
                auto sound = halfScaleSine16 (4800);
                if (bigEndian)
                    for (size_t i = 0; i + 1 < sound.getSize(); i += 2)
                        std::swap (sound[i], sound[i + 1]);
                sound.copyFrom (start.getData(), 0, start.getSize());
                std::vector<float> samples;
                const auto* b = static_cast<const unsigned char*> (sound.getData());
                for (size_t i = 0; i < sound.getSize(); i += 2)
                    samples.push_back ((float) (short) (bigEndian ? b[i] << 8 | b[i + 1] : b[i + 1] << 8 | b[i]) / 32768.0f);
                const auto peakDb = juce::Decibels::gainToDecibels (AudioMeasure::peak (samples));
                // The container ends where the data begins, or gives 0 or a placeholder.
                for (const auto& [containerName, containerBytes] : { std::pair<const char*, juce::int64> { "ending-at-data", -1 },
                                                                     { "0", 0 }, { "placeholder", 0xFFFFFFFF } })
                {
                    auto bytes = bigEndian ? emptyAiffThen (emptyAiff, sound) : emptyWavThen (sound);
                    if (containerBytes >= 0 && bigEndian)
                        SoundFiles::putBigEndian32 (bytes, 4, (juce::uint32) containerBytes);
                    else if (containerBytes >= 0)
                        SoundFiles::putLittleEndian32 (bytes, 4, (juce::uint32) containerBytes);
                    cases.push_back ({ juce::String ("streamed-empty-claim-starting-") + startName + "-container-" + containerName
                                           + (bigEndian ? ".aiff" : ".wav"),
                                       bytes, 4800, peakDb, {}, samples });
                }
            }
        }
    }

    // An AIFF whose SSND size is below its own 8-byte fields, or whose
    // samples fall short of what COMM counts, is cut short; one whose SSND
    // holds more than COMM counts holds COMM's frames.
    {
        const auto whole = SoundFiles::encoded (temp.file ("a"), SF_FORMAT_AIFF | SF_FORMAT_PCM_16, 1, 48000, SoundFiles::tone (1, 480));
        const auto ssnd = SoundFiles::findChunk (whole, "SSND");
        auto sizeZero = whole;
        SoundFiles::putBigEndian32 (sizeZero, ssnd + 4, 0);
        refused ("ssnd-size-0-cut.aiff", juce::MemoryBlock (sizeZero.getData(), whole.getSize() - 501),
                 "its SSND chunk gives a size of 0 bytes, less than the 8 its own offset and block size fields take");
        auto sizeEight = whole;
        SoundFiles::putBigEndian32 (sizeEight, ssnd + 4, 8);
        refused ("ssnd-size-8-cut.aiff", juce::MemoryBlock (sizeEight.getData(), whole.getSize() - 501),
                 "its header declares 960 bytes of sample data, more than the 459 the file holds");

        auto countsFewer = whole;
        SoundFiles::putBigEndian32 (countsFewer, SoundFiles::findChunk (whole, "COMM") + 10, 240);
        rendered ("comm-counts-fewer.aiff", countsFewer, 240, -8.73);

        auto bits = whole;
        bits[SoundFiles::findChunk (whole, "COMM") + 15] = 108;
        refused ("108-bit.aiff", bits, "its COMM chunk gives 108 bits per sample, and PCM samples have 1 to 32");

        // A comment whose length runs past its COMT chunk.
        const auto comm = SoundFiles::findChunk (whole, "COMM");
        juce::MemoryBlock commented (whole.getData(), (size_t) comm);
        const auto comments = SoundFiles::chunk ("COMT", literal ("\0\1\0\0\0\0\0\0\x40\0sox\0"));
        commented.append (comments.getData(), comments.getSize());
        SoundFiles::putBigEndian32 (commented, comm + 4, (juce::uint32) comments.getSize() - 8);
        commented.append (static_cast<const char*> (whole.getData()) + comm, whole.getSize() - (size_t) comm);
        SoundFiles::putBigEndian32 (commented, 4, (juce::uint32) commented.getSize() - 8);
        refused ("comment-overrun.aiff", commented, "the comments its COMT chunk counts run past the end of that chunk");

        refused ("ima4.aifc", SoundFiles::encoded (temp.file ("c"), SF_FORMAT_AIFF | SF_FORMAT_IMA_ADPCM, 1, 48000, SoundFiles::tone (1, 480)),
                 "its samples are stored as 'ima4', neither PCM nor float");

        // SSND before COMM, cut inside SSND: COMM was never reached.
        const auto commBytes = (size_t) (ssnd - comm);
        juce::MemoryBlock reordered (whole.getData(), (size_t) comm);
        reordered.append (static_cast<const char*> (whole.getData()) + ssnd, whole.getSize() - (size_t) ssnd);
        reordered.append (static_cast<const char*> (whole.getData()) + comm, commBytes);
        refused ("ssnd-before-comm-cut.aiff", juce::MemoryBlock (reordered.getData(), reordered.getSize() - commBytes - 100),
                 "the file ends inside its SSND chunk, and no COMM chunk before it says how the samples are stored");
    }

    // 24 bits in the low three bytes of four, the top byte zero (ALSA's
    // S24_LE): read at the level the samples hold. With the low byte zero as
    // well, either three bytes fit.
    {
        juce::MemoryOutputStream zeroTop, alsoLowZero;
        for (int i = 0; i < 4800; ++i)
        {
            zeroTop.writeInt ((int) ((juce::uint32) (int) (0.5 * 8388607 * std::sin (i / 7.0)) & 0xFFFFFFu));
            alsoLowZero.writeInt ((i * 13 % 65536) << 8);
        }
        rendered ("s24le-zero-top.wav", SoundFiles::plainWav (1, 1, 48000, 4, 24, zeroTop.getMemoryBlock()), 4800, -6.02);
        refused ("s24le-zero-top-and-low.wav", SoundFiles::plainWav (1, 1, 48000, 4, 24, alsoLowZero.getMemoryBlock()),
                 "whose low byte is always zero and whose top byte is always zero: the upper and the lower three bytes, "
                 "48 dB apart, fit alike, and which holds the sound cannot be told");
    }

    // A block align that disagrees with the channels and sample size.
    struct Align { int channels; int bits; int blockAlign; const char* reason; };
    const Align aligns[] = {
        { 1, 16, 4, "its block align of 4 bytes does not fit 1 channel of 16-bit samples, which take 2 bytes a frame" },
        { 1, 24, 6, "its block align of 6 bytes does not fit 1 channel of 24-bit samples, which take 3 (or, in 4-byte blocks, 4) bytes a frame" },
        { 1, 24, 8, "its block align of 8 bytes does not fit 1 channel of 24-bit samples" },
        { 2, 24, 3, "its block align of 3 bytes does not fit 2 channels of 24-bit samples, which take 6 (or, in 4-byte blocks, 8)" },
        { 2, 24, 4, "its block align of 4 bytes does not fit 2 channels of 24-bit samples" },
        { 2, 16, 0, "its block align of 0 bytes does not fit 2 channels of 16-bit samples, which take 4 bytes a frame" },
    };
    for (const auto& align : aligns)
        refused ("align" + juce::String (align.blockAlign) + "-" + juce::String (align.channels) + "ch-" + juce::String (align.bits) + ".wav",
                 SoundFiles::plainWav (1, align.channels, 48000, align.blockAlign, align.bits, halfScaleSine16 (4800)), align.reason);

    // Headers the decoder would describe in its own words.
    const auto tone = SoundFiles::tone (1, 48000);
    const auto flac = SoundFiles::encoded (temp.file ("f"), SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 1, 48000, tone);
    const auto rf64 = SoundFiles::encoded (temp.file ("r"), SF_FORMAT_RF64 | SF_FORMAT_PCM_16, 1, 48000, tone);
    const auto wav = SoundFiles::encoded (temp.file ("w"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 48000, tone);
    for (const auto keep : { 20, 42, 46 })
        refused ("flac-cut-at-" + juce::String (keep) + ".flac", juce::MemoryBlock (flac.getData(), (size_t) keep),
                 "not a readable FLAC file (the file ends inside its metadata, before the first audio frame)");
    {
        const auto format = SoundFiles::findChunk (wav, "fmt ");
        juce::MemoryBlock twice (wav.getData(), (size_t) format + 24);
        twice.append (static_cast<const char*> (wav.getData()) + format, wav.getSize() - (size_t) format);
        SoundFiles::putLittleEndian32 (twice, 4, (juce::uint32) twice.getSize() - 8);
        refused ("two-fmt.wav", twice, "it has 2 fmt chunks: which of them says how the samples are stored cannot be told");
    }
    {
        auto bw64 = rf64;
        bw64.copyFrom ("BW64", 0, 4);
        rendered ("bw64.wav", bw64, 48000, -8.73);
    }
    for (const auto channels : { 0, 2000 })
    {
        auto bytes = wav;
        bytes[SoundFiles::findChunk (wav, "fmt ") + 10] = (char) (channels & 0xFF);
        bytes[SoundFiles::findChunk (wav, "fmt ") + 11] = (char) (channels >> 8);
        refused ("channels-" + juce::String (channels) + ".wav", bytes,
                 channels == 0 ? "its fmt chunk declares no channels" : "its fmt chunk declares 2000 channels; at most 1024 are read");
    }
    refused ("extensible-in-16-bytes.wav", SoundFiles::plainWav (0xFFFE, 1, 48000, 2, 16, halfScaleSine16 (480)),
             "its fmt chunk is too short to say how the samples are stored");
    refused ("format-tag-0x39.wav", SoundFiles::plainWav (0x39, 1, 48000, 4, 24, halfScaleSine16 (480)),
             "its samples are of format tag 0x0039 that is neither PCM nor float");
    {
        // The PCM sub-format GUID with one byte changed names no format.
        auto bytes = SoundFiles::wav24In4 ("RIFF", 2, 48000, std::vector<juce::int32> (480, 0), true);
        bytes[SoundFiles::findChunk (bytes, "fmt ") + 8 + 24 + 5] = 0x73;
        refused ("unknown-sub-format.wav", bytes, "its samples are in an extensible sub-format that is neither PCM nor float");

        // A data chunk whose id has a byte no chunk id holds: the walk cannot go on.
        auto unprintable = wav;
        unprintable[SoundFiles::findChunk (wav, "data") + 1] = (char) 0xC7;
        refused ("unprintable-id.wav", unprintable, "its chunks cannot be followed to the sample data: at byte "
                                                   + juce::String (SoundFiles::findChunk (wav, "data")) + ", where they lead, the bytes are no chunk id");
    }
    {
        // A whole file whose LIST chunk claims more than there is.
        const auto data = SoundFiles::findChunk (wav, "data");
        juce::MemoryBlock bytes (wav.getData(), (size_t) data);
        auto list = SoundFiles::chunk ("LIST", literal ("INFOISFT\4\0\0\0sox\0"));
        SoundFiles::putLittleEndian32 (list, 4, 100000);
        bytes.append (list.getData(), list.getSize());
        bytes.append (static_cast<const char*> (wav.getData()) + data, wav.getSize() - (size_t) data);
        SoundFiles::putLittleEndian32 (bytes, 4, (juce::uint32) bytes.getSize() - 8);
        refused ("list-too-large.wav", bytes, "its 'LIST' chunk claims 100000 bytes, more than the "
                                              + juce::String ((int) bytes.getSize() - data - 8)
                                              + " after it in the file, which holds all its RIFF container declares");

        // A JUNK size 8 too large leads the walk into the text of the LIST
        // chunk after it, where "ress" and ":~/v" stand as an id and a size.
        juce::MemoryBlock stepped (wav.getData(), (size_t) data);
        auto junk = SoundFiles::chunk ("JUNK", zeros (4));
        SoundFiles::putLittleEndian32 (junk, 4, 4 + 8 + 12 + 2);
        stepped.append (junk.getData(), junk.getSize());
        const auto words = SoundFiles::chunk ("LIST", literal ("INFOICMT\x10\0\0\0progress:~/vox\0\0"));
        stepped.append (words.getData(), words.getSize());
        stepped.append (static_cast<const char*> (wav.getData()) + data, wav.getSize() - (size_t) data);
        SoundFiles::putLittleEndian32 (stepped, 4, (juce::uint32) stepped.getSize() - 8);
        refused ("out-of-step.wav", stepped, "its chunk sizes do not lead to the sample data: at byte "
                                                + juce::String (data + 8 + 4 + 8 + 12 + 2) + ", where they lead, no chunk starts");
    }

    // The frames played are those the host's own reading of the container
    // holds, whatever the decoder would make of it.
    {
        const auto list = SoundFiles::chunk ("LIST", literal ("INFOISFT\4\0\0\0sox\0"));
        const auto id3v1 = SoundFiles::id3v1Tag();
        // A RIFF size of 8 before an empty data chunk: the decoder takes the
        // file for one never closed and reads what follows as sound.
        for (const auto& [name, after] : { std::pair<const char*, juce::MemoryBlock> { "list", list }, { "id3v1", id3v1 } })
        {
            auto bytes = emptyWavThen (after);
            SoundFiles::putLittleEndian32 (bytes, 4, 8);
            refused (juce::String ("riff-8-empty-then-") + name + ".wav", bytes, "it holds no audio");
        }
        refused ("rifx-8-empty-then-list.rifx.wav", emptyRifxThen (8, "LIST", literal ("INFOISFT\0\0\0\4sox\0")), "it holds no audio");

        // After an empty data or SSND chunk, a tag of any kind, whole or
        // cut, or more than one, is no sound.
        auto extended = zeros (227);
        extended.copyFrom ("TAG+", 0, 4);
        const std::pair<const char*, juce::MemoryBlock> tags[] = {
            { "id3v23", SoundFiles::id3Tag (3, 40) },
            { "id3v24-footer", SoundFiles::id3Tag (4, 40, true) },
            { "ape", SoundFiles::apeTag() },
            { "extended-id3v1", SoundFiles::joined (extended, id3v1) },
            { "cut-id3v1", juce::MemoryBlock (id3v1.getData(), 60) },
            { "two-id3v1", SoundFiles::joined (id3v1, id3v1) },
            { "id3v1-then-chunk", SoundFiles::joined (id3v1, list) },
        };
        for (const auto& [name, tag] : tags)
            refused (juce::String ("empty-then-") + name + ".wav", emptyWavThen (tag), "it holds no audio");
        refused ("id3-in-front-empty-then-ape.wav", SoundFiles::joined (SoundFiles::id3Tag (3, 20), emptyWavThen (SoundFiles::apeTag())),
                 "it holds no audio");
        const auto aiff = SoundFiles::encoded (temp.file ("e"), SF_FORMAT_AIFF | SF_FORMAT_PCM_16, 1, 48000, SoundFiles::tone (1, 480));
        const auto aifc = SoundFiles::encoded (temp.file ("e"), SF_FORMAT_AIFF | SF_FORMAT_FLOAT, 1, 48000, SoundFiles::tone (1, 480));
        refused ("empty-then-id3v23.aiff", emptyAiffThen (aiff, SoundFiles::id3Tag (3, 40)), "it holds no audio");
        refused ("empty-then-cut-id3v1.aifc", emptyAiffThen (aifc, juce::MemoryBlock (id3v1.getData(), 60)), "it holds no audio");

        // A streamed file (placeholder sizes) with a tag appended plays its
        // samples and not the tag, whole or cut.
        const auto streamedThen = [] (juce::uint32 placeholder, const juce::MemoryBlock& tag)
        {
            auto bytes = SoundFiles::plainWav (1, 1, 48000, 2, 16, halfScaleSine16 (4800));
            SoundFiles::putLittleEndian32 (bytes, 4, placeholder == 0x7FFFF000u ? placeholder + 36 : placeholder);
            SoundFiles::putLittleEndian32 (bytes, SoundFiles::findChunk (bytes, "data") + 4, placeholder);
            return SoundFiles::joined (bytes, tag);
        };
        rendered ("streamed-then-id3v1.wav", streamedThen (0xFFFFFFFFu, id3v1), 4800, -6.02);
        rendered ("streamed-then-cut-id3v1.wav", streamedThen (0xFFFFFFFFu, juce::MemoryBlock (id3v1.getData(), 70)), 4800, -6.02);
        rendered ("streamed-then-ape-and-id3v1.wav", streamedThen (0x7FFFF000u, SoundFiles::joined (SoundFiles::apeTag(), id3v1)), 4800, -6.02);
        rendered ("streamed-then-id3v24.wav", streamedThen (0x7FFFF000u, SoundFiles::id3Tag (4, 300, true)), 4800, -6.02);
        rendered ("streamed-then-list-and-id3v1.wav", streamedThen (0xFFFFFFFFu, SoundFiles::joined (list, id3v1)), 4800, -6.02);

        // COMM's count against SSND's own data, after its offset: a chunk
        // or a tag after SSND hides no shortfall.
        const auto whole = SoundFiles::encoded (temp.file ("a"), SF_FORMAT_AIFF | SF_FORMAT_PCM_16, 1, 48000, SoundFiles::tone (1, 800));
        const auto ssnd = SoundFiles::findChunk (whole, "SSND");
        const auto comm = SoundFiles::findChunk (whole, "COMM");
        const auto withAfter = [] (juce::MemoryBlock bytes, const juce::MemoryBlock& after, bool formCounts)
        {
            bytes.append (after.getData(), after.getSize());
            if (formCounts)
                SoundFiles::putBigEndian32 (bytes, 4, (juce::uint32) bytes.getSize() - 8);
            return bytes;
        };
        auto offset2 = whole;
        SoundFiles::putBigEndian32 (offset2, ssnd + 8, 2);
        refused ("ssnd-offset-2.aiff", offset2, "the file ends early: its header declares 1600 bytes of sample data, more than the 1598 the file holds");
        refused ("ssnd-offset-2-then-anno.aiff", withAfter (offset2, aiffChunk ("ANNO", literal ("a note")), true),
                 "not a readable AIFF file (its COMM chunk counts 800 frames, more than the 799 its SSND chunk holds: the two sizes disagree)");
        auto counts801 = whole;
        SoundFiles::putBigEndian32 (counts801, comm + 10, 801);
        refused ("comm-801-then-mark.aiff", withAfter (counts801, aiffChunk ("MARK", zeros (2)), true),
                 "its COMM chunk counts 801 frames, more than the 800 its SSND chunk holds: the two sizes disagree");
        refused ("comm-801-then-id3.aiff", withAfter (counts801, SoundFiles::id3Tag (3, 40), false),
                 "its COMM chunk counts 801 frames, more than the 800 its SSND chunk holds: the two sizes disagree");

        // RF64's 32-bit data size set against ds64's.
        const auto rf64File = SoundFiles::encoded (temp.file ("r"), SF_FORMAT_RF64 | SF_FORMAT_PCM_16, 1, 48000, SoundFiles::tone (1, 800));
        const auto ds64 = SoundFiles::findChunk (rf64File, "ds64") + 8;
        const auto data = SoundFiles::findChunk (rf64File, "data");
        for (const juce::uint64 inDs64 : { 2400ull, 800ull, 1ull << 40 })
        {
            auto bytes = rf64File;
            SoundFiles::putLittleEndian32 (bytes, data + 4, 1600);
            SoundFiles::putLittleEndian64 (bytes, ds64 + 8, inDs64);
            refused ("rf64-data-1600-ds64-" + juce::String (inDs64) + ".wav", withAfter (bytes, SoundFiles::chunk ("LIST", zeros (800)), false),
                     "its data chunk gives a size of 1600 bytes and its ds64 chunk one of " + juce::String (inDs64) + ": the two sizes disagree");
        }
        {
            auto topBit = rf64File;
            SoundFiles::putLittleEndian64 (topBit, ds64 + 8, (1ull << 63) + 1600);
            refused ("rf64-ds64-top-bit.wav", topBit,
                     "the file ends early: its header declares 9223372036854777408 bytes of sample data, more than the 1600 the file holds");
            auto bw64 = rf64File;
            bw64.copyFrom ("BW64", 0, 4);
            std::memcpy (static_cast<char*> (bw64.getData()) + ds64 - 8, "JUNK", 4);
            refused ("bw64-no-ds64.wav", bw64, "(it is a BW64 file, and no ds64 chunk gives the size of its data)");
        }

        // RIFF against data: a data size that runs past the container over
        // a tag, and a streaming placeholder beside a real container size.
        {
            auto pastRiff = SoundFiles::joined (SoundFiles::plainWav (1, 1, 48000, 2, 16, halfScaleSine16 (4800)), id3v1);
            SoundFiles::putLittleEndian32 (pastRiff, 40, 9600 + 128);
            refused ("data-past-riff-over-id3v1.wav", pastRiff,
                     "its data chunk claims 9728 bytes, running past the end of its RIFF container at byte 9644: the two sizes disagree");
            auto intoList = SoundFiles::joined (SoundFiles::plainWav (1, 1, 48000, 2, 16, halfScaleSine16 (4800)), list);
            SoundFiles::putLittleEndian32 (intoList, 4, (juce::uint32) intoList.getSize() - 8);
            SoundFiles::putLittleEndian32 (intoList, 40, 9600 + 4);
            refused ("data-into-list.wav", intoList, "its data chunk claims 9604 bytes, and where they end no chunk starts, though its RIFF container goes on to byte "
                                                     + juce::String ((int) intoList.getSize()) + ": the two sizes disagree");
            auto placeholder = SoundFiles::joined (SoundFiles::plainWav (1, 1, 48000, 2, 16, halfScaleSine16 (4800)), list);
            SoundFiles::putLittleEndian32 (placeholder, 4, (juce::uint32) placeholder.getSize() - 8);
            SoundFiles::putLittleEndian32 (placeholder, 40, 0xFFFFFFFFu);
            refused ("placeholder-data-real-riff.wav", placeholder,
                     "its data chunk gives the size a streaming writer leaves (4294967295 bytes), and its RIFF container a real one that ends at byte "
                     + juce::String ((int) placeholder.getSize()) + ", before that chunk would: the two sizes disagree");
        }

        // Two COMT chunks: the first overruns, the second fits.
        {
            juce::MemoryBlock commented (whole.getData(), (size_t) comm);
            for (const auto& comments : { aiffChunk ("COMT", literal ("\0\1\0\0\0\0\0\0\x40\0sox\0")),
                                          aiffChunk ("COMT", literal ("\0\1\0\0\0\0\0\0\0\4sox\0")) })
                commented.append (comments.getData(), comments.getSize());
            commented.append (static_cast<const char*> (whole.getData()) + comm, whole.getSize() - (size_t) comm);
            SoundFiles::putBigEndian32 (commented, 4, (juce::uint32) commented.getSize() - 8);
            refused ("two-comt-first-overruns.aiff", commented, "the comments its COMT chunk counts run past the end of that chunk");
        }

        // A FLAC that counts no frames plays to the tag appended to it.
        const auto uncounted = withoutFrameCount (SoundFiles::encoded (temp.file ("f"), SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 1, 48000,
                                                                       SoundFiles::tone (1, 48000)));
        rendered ("flac-no-count-then-id3v1.flac", SoundFiles::joined (uncounted, id3v1), 48000, -8.73);
        rendered ("flac-no-count-then-id3v23.flac", SoundFiles::joined (uncounted, SoundFiles::id3Tag (3, 200)), 48000, -8.73);
        rendered ("flac-no-count-then-ape.flac", SoundFiles::joined (uncounted, SoundFiles::apeTag()), 48000, -8.73);

        // A compression type of line breaks and escape sequences is shown by its value.
        auto escapes = aifc;
        escapes.copyFrom ("\n\x1b[2", SoundFiles::findChunk (aifc, "COMM") + 8 + 18, 4);
        refused ("escapes.aifc", escapes, "its samples are stored as 0x0a1b5b32, neither PCM nor float)");
    }

    // ID3v2 tags in front of a FLAC: more than are looked past, and a 2.4
    // footer flag with no footer after the tag.
    {
        juce::MemoryBlock stacked;
        for (int i = 0; i < 17; ++i)
            stacked = SoundFiles::joined (stacked, SoundFiles::id3Tag (3, 10));
        refused ("17-id3-tags.flac", SoundFiles::joined (stacked, flac), "it starts with more than 16 ID3 tags, and only 16 are looked past for the audio");
        auto flagged = SoundFiles::id3Tag (4, 20);
        flagged[5] = 0x10;
        rendered ("id3v24-footer-flag-without-footer.flac", SoundFiles::joined (flagged, flac), 48000, -8.73);
    }

    const auto out = temp.file ("out.wav");
    for (const auto& c : cases)
        SoundFiles::writeBytes (temp.file (c.name), c.bytes);
    const auto before = temp.listing();
    for (const auto& c : cases)
    {
        const auto outcome = HostRun::run ({ "render", temp.file (c.name).getFullPathName(), out.getFullPathName(), "--bypass" });
        EXPECT_EQ (outputLines (outcome.output).size(), 1) << c.name << "\n" << outcome.output;
        if (c.reason.isNotEmpty())
        {
            EXPECT_EQ (outcome.exitCode, 1) << c.name << "\n" << outcome.output;
            EXPECT_TRUE (outcome.output.contains (c.reason)) << c.name << "\n" << outcome.output;
            // Nothing of the decoder's own wording.
            for (const auto* foreign : { "nternal", "marker", "alformed", "nimplemented", "nknown error", "ecognised",
                                         "Bad channel", "Too many", "Error" })
                EXPECT_FALSE (outcome.output.contains (foreign)) << c.name << "\n" << outcome.output;
            EXPECT_EQ (temp.listing(), before) << c.name;
            continue;
        }
        EXPECT_EQ (outcome.exitCode, 0) << c.name << "\n" << outcome.output;
        // A run that says it succeeded and wrote nothing fails here.
        if (! out.existsAsFile())
        {
            ADD_FAILURE() << c.name << " wrote no output\n" << outcome.output;
            continue;
        }
        const auto samples = HostTestFolder::readWav (out).channels.at (0);
        EXPECT_EQ ((int) samples.size(), c.frames) << c.name;
        EXPECT_NEAR (juce::Decibels::gainToDecibels (AudioMeasure::peak (samples)), c.peakDb, 0.05) << c.name;
        EXPECT_TRUE (c.samples.empty() || samples == c.samples) << c.name;
        ASSERT_TRUE (out.deleteFile());
    }
}
