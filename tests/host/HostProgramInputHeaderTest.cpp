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
    const auto wav = SoundFiles::bytesOf (SoundFiles::write (temp.file ("w"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 48000, frames));
    const auto rf64 = SoundFiles::bytesOf (SoundFiles::write (temp.file ("r"), SF_FORMAT_RF64 | SF_FORMAT_PCM_16, 2, 48000, frames));
    const auto aiff = SoundFiles::bytesOf (SoundFiles::write (temp.file ("a"), SF_FORMAT_AIFF | SF_FORMAT_PCM_16, 2, 48000, frames));
    for (const auto* name : { "w", "r", "a" })
        ASSERT_TRUE (temp.file (name).deleteFile());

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
