// The host program as a newcomer meets it: how it reads values, what it
// prints, which inputs it takes, and what it does with files that lie about
// themselves or a disk that fills up.
#include "HostRun.h"
#include "HostTestFolder.h"
#include "SoundFiles.h"
#include "support/AudioMeasure.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <csignal>
#include <cstdlib>
#include <map>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
    // Sample rate for every generated tone and for the files written from them; frame counts below
    // are read against it, so 22050 frames is half a second.
    constexpr double rate = 44100.0;

    // Writes exactly four bytes with no terminator, so each id passed in must have four
    // characters, padded with a space as in "fmt " and "cue ".
    void appendText (juce::MemoryOutputStream& out, const char* fourCharacters)
    {
        out.write (fourCharacters, 4);
    }

    /** The fields of a crafted WAV file, given outright so that they may lie. */
    struct WavFields
    {
        // Written into the fmt chunk as a 16-bit field, so values above 0x7FFF come out negative
        // in a signed read.
        int channels = 1;
        // Goes into the sample-rate field and, multiplied by channels * 2, into the byte-rate
        // field.
        juce::uint32 sampleRate = 44100;
        int formatTag = 1; // 1: PCM, 3: IEEE float
        // Goes only into the header; the samples written are 16-bit whatever this says.
        int bitsPerSample = 16;
        // The size put in the data chunk header. It may exceed dataBytes so the file claims audio
        // it lacks, and the difference is added to the RIFF size as well.
        juce::uint32 declaredDataBytes = 400;
        // Bytes of ramp actually written; 400 bytes is 200 16-bit frames, the count the rendering
        // cases expect.
        int dataBytes = 400;
        bool withDataChunk = true;
        // Raw chunk bytes placed between the fmt chunk and the data chunk, where a bad size can
        // hide the data from a reader that walks the chunks in order.
        juce::MemoryBlock beforeData;
        // Raw bytes placed after the data chunk, so a reader meets them only once the audio is in
        // hand.
        juce::MemoryBlock afterData;
    };

    /** The sample the crafted files hold at frame i: a quiet ramp, peak 4000/32768. */
    short rampSample (int i)
    {
        // Repeats every 200 frames: frame 0 gives -4000, frame 100 gives 0 and frame 199 gives
        // 3960, so every value fits a short.
        return (short) ((i % 200) * 40 - 4000);
    }

    /** A WAV built from `fields`: a 16-bit container of the ramp whatever
        the header claims, so a file may declare far more than it holds, or
        another encoding than it has. */
    juce::MemoryBlock craftedWav (const WavFields& fields)
    {
        // Everything after the RIFF size field is built first, so that field can be computed from
        // the finished length.
        juce::MemoryOutputStream body;
        appendText (body, "WAVE");
        appendText (body, "fmt ");
        // The fmt chunk is always the plain 16-byte PCM form with no extension.
        body.writeInt (16);
        body.writeShort ((short) fields.formatTag);
        body.writeShort ((short) fields.channels);
        body.writeInt ((int) fields.sampleRate);
        // Byte rate and block align assume two bytes per channel, matching the samples written
        // rather than bitsPerSample. The product is taken in uint32, so 2147483647 Hz mono gives
        // 4294967294, written as that int bit pattern.
        body.writeInt ((int) (fields.sampleRate * (juce::uint32) fields.channels * 2));
        body.writeShort ((short) (fields.channels * 2));
        body.writeShort ((short) fields.bitsPerSample);
        body.write (fields.beforeData.getData(), fields.beforeData.getSize());
        // Without a data chunk the file still has its fmt chunk and any extra chunks, but no
        // audio.
        if (fields.withDataChunk)
        {
            appendText (body, "data");
            body.writeInt ((int) fields.declaredDataBytes);
            // Writes dataBytes / 2 ramp samples, little-endian; an odd dataBytes drops the last
            // byte.
            for (int i = 0; i < fields.dataBytes / 2; ++i)
                body.writeShort (rampSample (i));
        }
        body.write (fields.afterData.getData(), fields.afterData.getSize());

        juce::MemoryOutputStream out;
        appendText (out, "RIFF");
        // Adds the declared but missing bytes to the real body, so the RIFF and data sizes agree
        // and the file reads as cut short: with 200000000 declared and 400 held, the body is 436
        // bytes, the field says 200000036 and the file on disk is 444 bytes.
        out.writeInt ((int) (body.getDataSize() + (fields.declaredDataBytes - (juce::uint32) fields.dataBytes)));
        out << body.getMemoryBlock();
        return out.getMemoryBlock();
    }

    // Keeps every other field at its default: 16-bit PCM, a data chunk, no extra chunks.
    juce::MemoryBlock craftedWav (int channels, juce::uint32 sampleRate, juce::uint32 declaredDataBytes, int dataBytes)
    {
        WavFields fields;
        fields.channels = channels;
        fields.sampleRate = sampleRate;
        fields.declaredDataBytes = declaredDataBytes;
        fields.dataBytes = dataBytes;
        return craftedWav (fields);
    }

    /** A chunk whose size field says `declaredSize`, holding `body`. */
    juce::MemoryBlock chunk (const char* id, juce::uint32 declaredSize, const juce::String& body = {})
    {
        // The declared size is written as given, not taken from body, so a chunk can claim more
        // bytes than follow it; body goes in as raw UTF-8 with no terminator.
        juce::MemoryOutputStream out;
        appendText (out, id);
        out.writeInt ((int) declaredSize);
        out << body;
        // RIFF chunks are word aligned, so an odd-length body gets one pad byte that the size
        // field does not count.
        if (body.getNumBytesAsUTF8() % 2 != 0)
            out.writeByte (0);
        return out.getMemoryBlock();
    }

    /** A 42-byte FLAC: a STREAMINFO block that claims 4,294,967,295 frames of
        16-bit mono at 44.1 kHz, and no audio frames at all. */
    juce::MemoryBlock flacClaimingFramesItLacks()
    {
        juce::MemoryOutputStream out;
        appendText (out, "fLaC");
        // The top bit marks the last metadata block, type 0 is STREAMINFO, and 0x22 is its 34-byte
        // length.
        out.writeIntBigEndian ((int) 0x80000022); // last block, STREAMINFO, 34 bytes
        // Minimum and then maximum block size, both 4096 samples.
        out.writeShortBigEndian (4096);
        out.writeShortBigEndian (4096);
        // The two 24-bit frame-size fields, minimum and maximum, both zero.
        for (int i = 0; i < 6; ++i)
            out.writeByte (0);
        // Packs the 20-bit sample rate at bit 44, channels minus one (0, mono) at bit 41, bits per
        // sample minus one (15, so 16) at bit 36 and the 36-bit sample count at bit 0; the count's
        // top four bits stay zero, leaving 4294967295.
        const auto packed = ((juce::uint64) 44100 << 44) | ((juce::uint64) 15 << 36) | 0xFFFFFFFFull;
        out.writeInt64BigEndian ((juce::int64) packed);
        // Fills the 16-byte MD5 field, ending the 42 bytes: 4 for the marker, 4 for the block
        // header and 34 for STREAMINFO.
        for (int i = 0; i < 16; ++i)
            out.writeByte (0);
        return out.getMemoryBlock();
    }

    /** A 1 KB AIFF of 200 16-bit frames whose SSND chunk puts the data at a
        negative offset. */
    juce::MemoryBlock aiffWithNegativeDataOffset()
    {
        juce::MemoryOutputStream body;
        appendText (body, "AIFF");
        appendText (body, "COMM");
        // COMM holds 18 bytes: channels, frame count, sample size and a 10-byte sample rate.
        body.writeIntBigEndian (18);
        body.writeShortBigEndian (1);
        body.writeIntBigEndian (200);
        body.writeShortBigEndian (16);
        const unsigned char rate44100[] = { 0x40, 0x0E, 0xAC, 0x44, 0, 0, 0, 0, 0, 0 };
        body.write (rate44100, sizeof (rate44100));
        appendText (body, "SSND");
        // The SSND size counts its 8 bytes of offset and block size plus the 400 sample bytes.
        body.writeIntBigEndian (8 + 400);
        // The offset field, read as signed, points 100000 bytes before the sample data.
        body.writeIntBigEndian (-100000);
        body.writeIntBigEndian (0);
        for (int i = 0; i < 200; ++i)
            body.writeShortBigEndian (rampSample (i));

        juce::MemoryOutputStream out;
        appendText (out, "FORM");
        // FORM counts only the chunks; the zero padding added below lies outside it.
        out.writeIntBigEndian ((int) body.getDataSize());
        out << body.getMemoryBlock();
        // Pads the file to exactly 1024 bytes, of which the FORM header and chunks take 454.
        while (out.getDataSize() < 1024)
            out.writeByte (0);
        return out.getMemoryBlock();
    }

    /** An RF64 file whose ds64 chunk declares `declaredFrames` frames of
        `channels` 16-bit channels, holding `dataBytes` bytes of them. */
    juce::MemoryBlock craftedRf64 (int channels, juce::int64 declaredFrames, int dataBytes)
    {
        // Computed in int64 because real sizes pass 32 bits: 691000000 frames of 64 channels is
        // 88448000000 bytes.
        const auto declaredDataBytes = declaredFrames * channels * 2;
        juce::MemoryOutputStream out;
        appendText (out, "RF64");
        // RF64 puts 0xFFFFFFFF in the 32-bit RIFF size and keeps the true size in ds64.
        out.writeInt (-1);
        appendText (out, "WAVE");
        appendText (out, "ds64");
        // ds64 holds the RIFF size, data size and frame count as 64-bit values plus a 4-byte table
        // length, 28 bytes in all.
        out.writeInt (28);
        // The 72 bytes are everything between the RIFF size field and the samples: 4 for "WAVE",
        // 36 for ds64, 24 for fmt and 8 for the data header.
        out.writeInt64 (declaredDataBytes + 72);
        out.writeInt64 (declaredDataBytes);
        out.writeInt64 (declaredFrames);
        out.writeInt (0);
        appendText (out, "fmt ");
        out.writeInt (16);
        out.writeShort (1);
        out.writeShort ((short) channels);
        out.writeInt (48000);
        out.writeInt (48000 * channels * 2);
        out.writeShort ((short) (channels * 2));
        out.writeShort (16);
        appendText (out, "data");
        // The data size is also left to ds64; with 512 data bytes the whole file is 80 + 512 = 592
        // bytes.
        out.writeInt (-1);
        for (int i = 0; i < dataBytes; ++i)
            out.writeByte (0);
        return out.getMemoryBlock();
    }

    // Writes the bytes exactly as given, so crafted headers reach the program unchanged.
    juce::File writeBytes (const HostTestFolder& temp, const char* name, const juce::MemoryBlock& bytes)
    {
        const auto file = temp.file (name);
        file.replaceWithData (bytes.getData(), bytes.getSize());
        return file;
    }

    // Writes a mono file at `rate` through a JUCE format writer; the writer is destroyed when the
    // function returns, which closes its stream, so the file is finished when the caller reads it.
    juce::File writeWithFormat (const HostTestFolder& temp, const char* name, juce::AudioFormat& format,
                                const std::vector<float>& samples, int bitsPerSample)
    {
        const auto file = temp.file (name);
        juce::AudioBuffer<float> buffer (1, (int) samples.size());
        buffer.copyFrom (0, 0, samples.data(), (int) samples.size());
        std::unique_ptr<juce::AudioFormatWriter> writer (format.createWriterFor (
            file.createOutputStream().release(), rate, 1, bitsPerSample, {}, 0));
        // A missing writer is reported with the file name, and the file is returned either way.
        EXPECT_NE (writer, nullptr) << name;
        if (writer != nullptr)
            writer->writeFromAudioSampleBuffer (buffer, 0, buffer.getNumSamples());
        return file;
    }

    // Trims the end first so a closing newline does not count as an extra empty line, which every
    // one-line check relies on.
    juce::StringArray outputLines (const juce::String& text)
    {
        return juce::StringArray::fromLines (text.trimEnd());
    }
}

TEST (HostProgramUse, ADInDMajorWithAFifthAboveSoundsAnA)
{
    HostTestFolder temp;
    // D3, 146.83 Hz; the dry voice and the second harmony off, so what is left is the first harmony.
    const auto in = temp.writeWav ("d.wav", { AudioMeasure::sungTone (146.83, rate, 66150, 0.4) }, rate).getFullPathName();
    // D3 raised a fifth in D major is A3, near 220 Hz; with the dry voice and second harmony at
    // zero, the output holds only the first harmony.
    const auto outcome = HostRun::run ({ "render", in, temp.file ("out.wav").getFullPathName(),
                                         "--set", "key=D", "--set", "scale=Ionian (Major)", "--set", "harmony1Note=+5th",
                                         "--set", "dryLevel=0", "--set", "harmony2Level=0" });
    ASSERT_EQ (outcome.exitCode, 0) << outcome.output;

    const auto out = HostTestFolder::readWav (temp.file ("out.wav")).channels.at (0);
    // Skips the first 22050 frames, half a second, so only the last second of the 66150-frame
    // render is measured.
    const int settled = 22050;
    // Two independent estimates within 100 to 1000 Hz must both land on pitch class 9, A when C is
    // 0: a spectral peak can pick a strong partial, while autocorrelation follows the period.
    const auto frequency = AudioMeasure::fftPeakFrequency (out.data() + settled, (int) out.size() - settled, rate, 100.0, 1000.0);
    const auto pitch = AudioMeasure::autocorrelationPitch (out.data() + settled, (int) out.size() - settled, rate, 100.0, 1000.0);
    EXPECT_EQ (AudioMeasure::pitchClassOf (frequency), 9) << frequency << " Hz is not an A";
    EXPECT_EQ (AudioMeasure::pitchClassOf (pitch), 9) << pitch << " Hz is not an A";
    // 146.83 Hz times 2^(7/12) is about 220 Hz, seven semitones up; 0.3 allows slight detuning but
    // not a neighbouring semitone.
    EXPECT_NEAR (AudioMeasure::semitonesBetween (pitch, 146.83), 7.0, 0.3);
}

TEST (HostProgramUse, DescribeListsEveryChoiceAndTheEndsOfEveryNumber)
{
    const auto outcome = HostRun::run ({ "describe" });
    ASSERT_EQ (outcome.exitCode, 0) << outcome.output;
    const auto text = outputLines (outcome.output);
    // Lines before "values:" keep their earlier form; the parameter section follows them.
    const int values = text.indexOf ("values:");
    ASSERT_GT (values, 20) << "the new section comes after the lines other tools read";

    // Spot checks a 12-choice list, a 17-choice list, a two-way switch and one number range, each
    // matched as a whole line with its two leading spaces.
    const char* const expected[] = {
        "  key: 12 choices: C | C# | D | D# | E | F | F# | G | G# | A | A# | B",
        "  harmony1Note: 17 choices: -1Oct | -8th | -7th | -6th | -5th | -4th | -3rd | -2nd | Unison | +2nd | +3rd | +4th | +5th | +6th | +7th | +8th | +1Oct",
        "  linkOn: 2 choices: Off | On",
        "  dryLevel: from 0.00000 to 1.00000 (plain 0 to 1)",
    };
    for (const auto* line : expected)
        EXPECT_TRUE (text.contains (line)) << line << "\n" << outcome.output;
    // Scale names hold spaces and parentheses, as "Ionian (Major)" in the render case does, and
    // must appear as written.
    EXPECT_TRUE (outcome.output.contains ("Aeolian (Minor)"));
    // Lines after the header, not counting it, must number 18, so no parameter is dropped or
    // repeated.
    EXPECT_EQ (text.size() - values - 1, 18) << "one line per parameter";
}

TEST (HostProgramUse, HelpGoesToStandardOutputAndErrorsAreOneLineWithAHint)
{
    for (const auto* flag : { "--help", "-h" })
    {
        const auto help = HostRun::run ({ flag }, true);
        EXPECT_EQ (help.exitCode, 0) << flag;
        // The usage begins with the describe command and shows an example of a --set value.
        EXPECT_TRUE (help.output.startsWith ("Usage: corvanthil-host describe")) << flag;
        EXPECT_TRUE (help.output.contains ("harmony1Note=+5th")) << "the usage says how values are read";
    }

    // Each case pairs arguments with a piece the single error line must contain; the empty list
    // stands for a run with no command at all.
    struct Case { juce::StringArray arguments; const char* messagePart; };
    const Case cases[] = {
        { { "--bogus", "1" },                                  "unknown option \"--bogus\"" },
        { { "render", "in.wav", "out.wav", "--bogus", "1" },   "unknown option \"--bogus\"" },
        { { "render", "in.wav", "out.wav", "--set", "key" },   "NAME=VALUE" },
        { {},                                                  "no command" },
    };
    // Every failure must give a nonzero exit, exactly one line, its specific message and a pointer
    // to --help.
    for (const auto& c : cases)
    {
        const auto outcome = HostRun::run (c.arguments);
        const auto line = c.arguments.joinIntoString (" ");
        EXPECT_NE (outcome.exitCode, 0) << line;
        EXPECT_EQ (outputLines (outcome.output).size(), 1) << line << "\n" << outcome.output;
        EXPECT_TRUE (outcome.output.contains (c.messagePart)) << line << "\n" << outcome.output;
        EXPECT_TRUE (outcome.output.contains ("--help")) << line << "\n" << outcome.output;
    }
}

TEST (HostProgramUse, RenderSaysWhatItDidInOneLine)
{
    HostTestFolder temp;
    const auto in = temp.writeWav ("in.wav", { AudioMeasure::sine (440.0, rate, 22050, 0.5) }, rate).getFullPathName();
    const auto out = temp.file ("out.wav").getFullPathName();
    // With --bypass the output is the input, so each figure in the summary follows from the tone.
    const auto outcome = HostRun::run ({ "render", in, out, "--bypass" });
    ASSERT_EQ (outcome.exitCode, 0) << outcome.output;

    const auto text = outputLines (outcome.output);
    ASSERT_EQ (text.size(), 1) << outcome.output;
    // 22050 frames at 44100 Hz is 0.500 s, and a sine of amplitude 0.5 peaks at 20·log10(0.5) ≈
    // -6.02 dBFS, printed as -6.0.
    for (const auto& part : { in, out, juce::String ("44100 Hz"), juce::String ("1 -> 1 channel"),
                              juce::String ("0.500 s"), juce::String ("peak -6.0 dBFS"), juce::String ("took") })
        EXPECT_TRUE (text[0].contains (part)) << part << "\n" << text[0];
}

TEST (HostProgramUse, AnOutputThatIsTheInputIsRefusedAndTheInputKept)
{
    HostTestFolder temp;
    const auto in = temp.writeWav ("in.wav", { AudioMeasure::sine (440.0, rate, 4410) }, rate);
    // A symlink gives the input a second name, so the check cannot rest on comparing path strings.
    ASSERT_EQ (symlink (in.getFullPathName().toRawUTF8(), temp.file ("link.wav").getFullPathName().toRawUTF8()), 0);
    juce::MemoryBlock before;
    ASSERT_TRUE (in.loadFileAsData (before));

    // Three spellings of one file: its own path, a link to it, and a path through "./".
    for (const auto* output : { "in.wav", "link.wav", "./in.wav" })
    {
        const auto outcome = HostRun::run ({ "render", in.getFullPathName(), temp.folder().getFullPathName() + "/" + output });
        EXPECT_NE (outcome.exitCode, 0) << output;
        EXPECT_TRUE (outcome.output.contains ("is the input itself")) << output << "\n" << outcome.output;
        juce::MemoryBlock after;
        ASSERT_TRUE (in.loadFileAsData (after));
        // The input must be byte-for-byte unchanged after each refused run.
        EXPECT_EQ (after, before) << output;
        // The folder must hold only the two starting names, so a refused run leaves no output or
        // temporary file.
        EXPECT_EQ (temp.listing(), juce::StringArray ({ "in.wav", "link.wav" })) << output;
    }
}

TEST (HostProgramUse, ReadsAiffAndFlacAsTheyWereWritten)
{
    HostTestFolder temp;
    const auto tone = AudioMeasure::sine (440.0, rate, 9000, 0.5);
    juce::AiffAudioFormat aiff;
    // The plug-in's framework is built without FLAC; libsndfile writes it.
    const auto flac = [&] (const char* name, int sampleFormat)
    { return SoundFiles::write (temp.file (name), SF_FORMAT_FLAC | sampleFormat, 1, (int) rate, tone); };

    struct Case { const char* name; juce::File in; };
    // A 24-bit AIFF written by JUCE and 24-bit and 16-bit FLACs written by libsndfile, all from
    // the same tone.
    const Case cases[] = { { "in.aiff", writeWithFormat (temp, "in.aiff", aiff, tone, 24) },
                           { "in.flac", flac ("in.flac", SF_FORMAT_PCM_24) },
                           { "in16.flac", flac ("in16.flac", SF_FORMAT_PCM_16) } };
    for (const auto& c : cases)
    {
        const auto& in = c.in;
        // Bypassed, the output is the input as the reader decoded it.
        const auto outcome = HostRun::run ({ "render", in.getFullPathName(), temp.file ("out.wav").getFullPathName(), "--bypass" });
        ASSERT_EQ (outcome.exitCode, 0) << c.name << "\n" << outcome.output;

        const auto out = HostTestFolder::readWav (temp.file ("out.wav"));
        // For each of these inputs a bypassed render comes out as a 32-bit float WAV.
        EXPECT_TRUE (out.isFloat);
        EXPECT_EQ (out.bitsPerSample, 32);
        ASSERT_EQ (out.channels.size(), 1u);
        ASSERT_EQ (out.channels[0].size(), tone.size()) << c.name;
        double largestDifference = 0.0;
        for (size_t i = 0; i < tone.size(); ++i)
            largestDifference = std::max (largestDifference, (double) std::abs (out.channels[0][i] - tone[i]));
        // The bound covers 16-bit rounding, at most half of 1/32768 ≈ 1.5e-5, with room to spare,
        // yet catches a scaling or offset error.
        EXPECT_LT (largestDifference, 1.0e-4) << c.name;
    }
}

TEST (HostProgramUse, HeadersThatDeclareMoreThanTheFileHoldsAreRefused)
{
    HostTestFolder temp;
    const auto out = temp.file ("out.wav");

    // 592 bytes declaring 64 channels of 691 million frames: refused before anything is sized from it.
    const auto rf64 = writeBytes (temp, "huge.rf64.wav", craftedRf64 (64, 691000000, 512));
    // 80 header bytes plus 512 data bytes; the check keeps the crafted layout from drifting
    // unseen.
    ASSERT_EQ (rf64.getSize(), 592);
    // 444 bytes declaring 100 million frames: a file cut short, not a render of 200 frames.
    const auto shortWav = writeBytes (temp, "short.wav", craftedWav (1, 44100, 200000000u, 400));
    // An 8-byte RIFF header plus a 436-byte body, whose data chunk claims 200000000 bytes while
    // holding 400.
    ASSERT_EQ (shortWav.getSize(), 444);
    // Both files are whole, with 200 frames each; only the declared rate, 2147483647 Hz or 1 Hz,
    // is wrong.
    const auto fastWav = writeBytes (temp, "fast.wav", craftedWav (1, 2147483647u, 400, 400));
    const auto slowWav = writeBytes (temp, "slow.wav", craftedWav (1, 1u, 400, 400));

    // The RF64 file is tried twice: with the default layout it is refused for its 64 channels, and
    // with --layout stereo for not matching the input.
    struct Case { juce::File input; juce::StringArray options; const char* messagePart; };
    const Case cases[] = {
        { rf64,     {},                       "does not accept the layout 64->64" },
        { rf64,     { "--layout", "stereo" }, "the input has 64" },
        { shortWav, {},                       "ends early: its header declares 200000000 bytes" },
        { fastWav,  {},                       "2147483647 Hz is outside what a host runs at" },
        { slowWav,  {},                       "1 Hz is outside what a host runs at" },
    };

    // Taken once, before any run: every refused run must leave exactly these names, with no output
    // or temporary file.
    const auto before = temp.listing();
    for (const auto& c : cases)
    {
        juce::StringArray arguments { "render", c.input.getFullPathName(), out.getFullPathName() };
        arguments.addArray (c.options);
        const auto outcome = HostRun::run (arguments);
        // Exit code 1 exactly, not merely nonzero.
        EXPECT_EQ (outcome.exitCode, 1) << c.input.getFileName() << "\n" << outcome.output;
        EXPECT_TRUE (outcome.output.contains (c.messagePart)) << c.input.getFileName() << "\n" << outcome.output;
        EXPECT_EQ (temp.listing(), before) << c.input.getFileName();
    }
}

TEST (HostProgramUse, HostileOrUnreadableAudioInputsAreRefusedInOneLineAndWriteNothing)
{
    HostTestFolder temp;
    struct Case { juce::File input; const char* messagePart; };
    std::vector<Case> cases;
    // Writes each crafted file into the folder at once and records the piece its refusal message
    // must contain.
    const auto add = [&] (const juce::String& name, const juce::MemoryBlock& bytes, const char* messagePart)
    {
        cases.push_back ({ writeBytes (temp, name.toRawUTF8(), bytes), messagePart });
    };

    // Channel fields a signed 16-bit read turns negative, and counts no host has.
    for (const int channels : { 0x8000, 0x8001, 0xFFFE, 0xFFFF, 3000 })
        add ("channels" + juce::String (channels) + ".wav", craftedWav (channels, 44100, 400, 400), "not a readable WAV");

    // Format tag 3 is IEEE float, which a 16-bit sample size cannot carry.
    WavFields floatIn16Bits;
    floatIn16Bits.formatTag = 3;
    add ("float16.wav", craftedWav (floatIn16Bits), "not a readable WAV");
    // 33 bits per sample is no standard PCM width.
    WavFields bits33;
    bits33.bitsPerSample = 33;
    add ("bits33.wav", craftedWav (bits33), "not a readable WAV");
    // A fmt chunk and no data chunk at all.
    WavFields noData;
    noData.withDataChunk = false;
    add ("nodata.wav", craftedWav (noData), "not a readable WAV");
    // A chunk before the data whose size runs past the end of the file hides the data.
    for (const auto* id : { "smpl", "cue ", "bext", "LIST", "inst" })
    {
        // Each chunk claims 100000 bytes and holds none, so its size points past the end of the
        // file; a fresh WavFields per id keeps the cases apart.
        WavFields overrun;
        overrun.beforeData = chunk (id, 100000);
        // trim drops the trailing space of "cue " so the file name has none.
        add (juce::String (id).trim() + "-overrun.wav", craftedWav (overrun), "not a readable WAV");
    }

    // STREAMINFO promises 4294967295 frames and the file ends at once, so the message reports 0 of
    // them.
    add ("claims.flac", flacClaimingFramesItLacks(), "ends after 0 of the 4294967295 frames");
    // The SSND offset points before the start of the sample data.
    add ("negative.aiff", aiffWithNegativeDataOffset(), "holds no audio");

    {
        // A fixed seed gives the same noise, and so the same corrupted bytes, on every run.
        juce::Random random (7);
        // 88200 frames is two seconds at 44.1 kHz of values in [-0.5, 0.5), enough that the middle
        // of the file lies well past its headers.
        std::vector<float> noise (88200);
        for (auto& sample : noise)
            sample = random.nextFloat() - 0.5f;
        juce::MemoryBlock bytes;
        ASSERT_TRUE (SoundFiles::write (temp.file ("noise.flac"), SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 1, (int) rate, noise)
                         .loadFileAsData (bytes));
        // The clean copy is deleted so only the corrupted bytes, written back by add, stay in the
        // folder.
        ASSERT_TRUE (temp.file ("noise.flac").deleteFile());
        auto* data = static_cast<unsigned char*> (bytes.getData());
        // XORs 400 bytes from the middle of the file with 0x5a, so decoding breaks partway and the
        // message reports the frame it got to.
        for (size_t i = bytes.getSize() / 2; i < bytes.getSize() / 2 + 400; ++i)
            data[i] ^= 0x5a;
        add ("broken.flac", bytes, "cannot be decoded after frame");
    }

    // 5 GB of zeros, sparse so that the test costs no disk: refused from its first bytes.
    const auto zeros = temp.file ("zeros.wav");
    ASSERT_TRUE (zeros.create());
    // The off_t cast comes first, so the product 5368709120 is never computed in int; truncate
    // extends the empty file with a hole that takes no blocks.
    ASSERT_EQ (::truncate (zeros.getFullPathName().toRawUTF8(), (off_t) 5 * 1024 * 1024 * 1024), 0);
    cases.push_back ({ zeros, "not a WAV file, nor an AIFF or FLAC file" });

    // A FIFO with no writer would block the run for ever.
    const auto fifo = temp.file ("fifo.wav");
    // No process opens the FIFO for writing, so a reader that opened it would wait for ever; the
    // run must refuse it by its type alone.
    ASSERT_EQ (::mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);
    cases.push_back ({ fifo, "it is a FIFO (named pipe), not a regular file" });
    const auto folder = temp.file ("folder.wav");
    // A folder whose name ends in .wav, so the extension cannot settle what it is.
    ASSERT_TRUE (folder.createDirectory());
    cases.push_back ({ folder, "it is a folder, not a regular file" });

    const auto out = temp.file ("out.wav");
    // The snapshot holds every crafted input, so the loop sees any run that adds, removes or
    // renames a name.
    const auto before = temp.listing();
    for (const auto& c : cases)
    {
        const auto outcome = HostRun::run ({ "render", c.input.getFullPathName(), out.getFullPathName() });
        const auto what = c.input.getFileName();
        EXPECT_EQ (outcome.exitCode, 1) << what << "\n" << outcome.output;
        EXPECT_TRUE (outcome.output.contains (c.messagePart)) << what << "\n" << outcome.output;
        EXPECT_EQ (outputLines (outcome.output).size(), 1) << what << "\n" << outcome.output;
        EXPECT_EQ (temp.listing(), before) << what;
    }
}

TEST (HostProgramUse, OddButWholeWavFilesRenderEveryFrameAsItIs)
{
    HostTestFolder temp;
    struct Case { const char* name; WavFields fields; };
    std::vector<Case> cases;

    WavFields twelveBits;
    twelveBits.bitsPerSample = 12; // held left-justified in 16-bit words
    cases.push_back ({ "twelve.wav", twelveBits });
    WavFields deepXml;
    // An iXML chunk of 360000 bytes, three per "<a>", with its size declared correctly; the reader
    // must step over all of it to reach the data.
    deepXml.beforeData = chunk ("iXML", 3 * 120000, juce::String::repeatedString ("<a>", 120000));
    cases.push_back ({ "ixml.wav", deepXml });
    // A chunk after the data that claims more than is left: the data is whole.
    WavFields trailingOverrun;
    // Eight bytes of body after the data while the chunk claims 100000.
    trailingOverrun.afterData = chunk ("smpl", 100000, "12345678");
    cases.push_back ({ "smpl-after.wav", trailingOverrun });

    for (const auto& c : cases)
    {
        // Each file holds 200 frames of ramp; bypassed, every frame must come out as its 16-bit
        // value over 32768.
        const auto in = writeBytes (temp, c.name, craftedWav (c.fields));
        const auto out = temp.file ("out.wav");
        const auto outcome = HostRun::run ({ "render", in.getFullPathName(), out.getFullPathName(), "--bypass" });
        ASSERT_EQ (outcome.exitCode, 0) << c.name << "\n" << outcome.output;

        const auto rendered = HostTestFolder::readWav (out);
        ASSERT_EQ (rendered.channels.size(), 1u) << c.name;
        ASSERT_EQ (rendered.channels[0].size(), 200u) << c.name;
        for (int i = 0; i < 200; ++i)
            ASSERT_FLOAT_EQ (rendered.channels[0][(size_t) i], (float) rampSample (i) / 32768.0f) << c.name << " frame " << i;
        // Removed so the next case's output is freshly written and a leftover file cannot pass for
        // it.
        ASSERT_TRUE (out.deleteFile());
    }
}

TEST (HostProgramUse, AFullDiskFailsLoudlyAndLeavesNoFile)
{
    HostTestFolder temp;
    const auto in = temp.writeWav ("in.wav", { AudioMeasure::sungTone (220.0, rate, 44100, 0.4) }, rate).getFullPathName();
    const auto full = temp.file ("full");
    ASSERT_TRUE (full.createDirectory());
    // A file system of 16 KB: too small for the state (about 27 KB) or a second of audio.
    const auto mount = "mount -t tmpfs -o size=16k corvanthil-test-full " + full.getFullPathName() + " 2>/dev/null";
    // Without the rights to mount, the case is skipped rather than failed.
    if (std::system (mount.toRawUTF8()) != 0)
        GTEST_SKIP() << "cannot mount a small tmpfs here (needs root with mount rights); the full-disk case is not checked";
    // Unmounts in its destructor, so the tmpfs goes on every way out of the test, a failed ASSERT
    // included; declared after temp, it runs before the folder is removed.
    struct Unmount
    {
        juce::File folder;
        // The umount status is discarded.
        ~Unmount() { [[maybe_unused]] const auto status = std::system (("umount " + folder.getFullPathName()).toRawUTF8()); }
    } unmountAtEnd { full };

    struct Case { const char* what; juce::StringArray options; juce::File output; };
    // In the first case only the state goes to the full disk and the audio to the normal folder;
    // in the second the audio goes to the full disk.
    const Case cases[] = {
        { "state on a full disk", { "--state-out", full.getChildFile ("a.state").getFullPathName() }, temp.file ("out.wav") },
        { "audio on a full disk", {},                                                                   full.getChildFile ("out.wav") },
    };
    for (const auto& c : cases)
    {
        juce::StringArray arguments { "render", in, c.output.getFullPathName() };
        arguments.addArray (c.options);
        const auto outcome = HostRun::run (arguments);
        EXPECT_NE (outcome.exitCode, 0) << c.what;
        EXPECT_TRUE (outcome.output.contains ("cannot write")) << c.what << "\n" << outcome.output;
        EXPECT_TRUE (outcome.output.contains ("No space left on device")) << c.what << "\n" << outcome.output;
        // Nothing may remain on the small file system, not even a partial or temporary file.
        EXPECT_EQ (full.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0) << c.what;
        // In the first case the audio output lies in the normal folder, so a failed state write
        // must leave no audio file behind either.
        EXPECT_FALSE (temp.file ("out.wav").exists()) << c.what;
    }
}

namespace
{
    /** What is at a path without following it: its type and, for a link, where it points. */
    juce::String whatIsAt (const juce::File& file)
    {
        // lstat describes the link itself, not its target, so a replaced link or a file written
        // through one shows as a change.
        struct stat info {};
        if (::lstat (file.getFullPathName().toRawUTF8(), &info) != 0)
            return "nothing";
        if (S_ISLNK (info.st_mode))
            return "link to " + file.getNativeLinkedTarget();
        // The file type bits in hex and the size: any change of type, growth or truncation alters
        // the string.
        return juce::String::toHexString ((int) (info.st_mode & S_IFMT)) + " of " + juce::String ((juce::int64) info.st_size) + " bytes";
    }
}

TEST (HostProgramUse, OutputsThatCannotBecomeAWavFileAreRefusedAndLeftAsTheyWere)
{
    HostTestFolder temp;
    const auto in = temp.writeWav ("in.wav", { AudioMeasure::sine (440.0, rate, 4410) }, rate).getFullPathName();
    const auto path = [&] (const char* name) { return temp.file (name).getFullPathName(); };
    ASSERT_EQ (::mkfifo (path ("fifo").toRawUTF8(), 0600), 0);
    // A write through this link would reach a character device.
    ASSERT_EQ (::symlink ("/dev/null", path ("null.wav").toRawUTF8()), 0);
    // The target is relative to the link's folder and is never created.
    ASSERT_EQ (::symlink ("missing.wav", path ("dangling.wav").toRawUTF8()), 0);
    // Two links pointing at each other, so resolving either never ends.
    ASSERT_EQ (::symlink ("loop-b.wav", path ("loop-a.wav").toRawUTF8()), 0);
    ASSERT_EQ (::symlink ("loop-a.wav", path ("loop-b.wav").toRawUTF8()), 0);

    struct Case { const char* name; const char* messagePart; };
    const Case unusable[] = {
        { "fifo",         "it is a FIFO (named pipe), not a regular file" },
        { "null.wav",     "it is a character device, not a regular file" },
        { "dangling.wav", "it is a symbolic link to a missing file" },
        { "loop-a.wav",   "it is a loop of symbolic links" },
    };
    // The extension check ignores case: out.AIFF is reported as .aiff.
    const Case otherFormats[] = {
        { "out.flac", "ends in .flac, another audio format" },
        { "out.mp3",  "ends in .mp3, another audio format" },
        { "out.AIFF", "ends in .aiff, another audio format" },
        { "out.ogg",  "ends in .ogg, another audio format" },
    };

    // A name ending in a slash names a folder, whether there is one or not;
    // resolved, the ending would be lost and a file written in its place.
    ASSERT_TRUE (temp.file ("x.wav").replaceWithText ("an earlier render"));
    // x.wav exists as a file and sub as a folder, so the trailing-slash names meet a file, a
    // folder and nothing.
    ASSERT_TRUE (temp.file ("sub").createDirectory());
    const Case folderNames[] = {
        { "newdir/",  "a name ending in \"/\" names a folder, not a file" },
        { "x.wav/",   "a name ending in \"/\" names a folder, not a file" },
        { "sub/",     "a name ending in \"/\" names a folder, not a file" },
        { "x.wav/.",  "a name ending in \"/.\" names a folder, not a file" },
        { "sub/..",   "a name ending in \"/..\" names a folder, not a file" },
    };

    // Each unusable path is tried once as the audio output and once as --state-out, with the audio
    // then going to a plain out.wav.
    std::vector<std::pair<juce::StringArray, const char*>> runs;
    for (const auto& c : unusable)
    {
        runs.push_back ({ { "render", in, path (c.name) }, c.messagePart });
        runs.push_back ({ { "render", in, path ("out.wav"), "--state-out", path (c.name) }, c.messagePart });
    }
    for (const auto& c : folderNames)
    {
        // Spelt out: a juce::File would drop the ending.
        const auto name = temp.folder().getFullPathName() + "/" + c.name;
        runs.push_back ({ { "render", in, name }, c.messagePart });
        runs.push_back ({ { "render", in, path ("out.wav"), "--state-out", name }, c.messagePart });
    }
    // The format cases need only an audio output path.
    for (const auto& c : otherFormats)
        runs.push_back ({ { "render", "demo", path (c.name) }, c.messagePart });

    // A snapshot of what sits at each name, taken without following links, so links are recorded
    // as links.
    std::map<juce::String, juce::String> before;
    for (const auto& name : temp.listing())
        before[name] = whatIsAt (temp.file (name));

    for (const auto& [arguments, messagePart] : runs)
    {
        const auto line = arguments.joinIntoString (" ");
        const auto outcome = HostRun::run (arguments);
        EXPECT_EQ (outcome.exitCode, 1) << line << "\n" << outcome.output;
        EXPECT_TRUE (outcome.output.contains (messagePart)) << line << "\n" << outcome.output;
        EXPECT_EQ (outputLines (outcome.output).size(), 1) << line << "\n" << outcome.output;
        // ASSERT on the count, so a run that creates a file stops before the comparisons below.
        ASSERT_EQ (temp.listing().size(), (int) before.size()) << line << "\n" << temp.listing().joinIntoString (", ");
        for (const auto& [name, what] : before)
            EXPECT_EQ (whatIsAt (temp.file (name)), what) << line << ": " << name;
    }
    // No run removed or replaced /dev/null through the link.
    EXPECT_TRUE (juce::File ("/dev/null").exists());
}

TEST (HostProgramUse, ALinkedOutputWritesItsTargetAndAnExistingFileKeepsItsMode)
{
    HostTestFolder temp;
    const auto in = temp.writeWav ("in.wav", { AudioMeasure::sine (440.0, rate, 4410, 0.5) }, rate).getFullPathName();
    const auto target = temp.file ("target.wav");
    const auto state = temp.file ("private.state");
    // Both start as text with mode 0600, so the run must keep that mode on each.
    for (const auto& file : { target, state })
    {
        ASSERT_TRUE (file.replaceWithText ("old"));
        ASSERT_EQ (::chmod (file.getFullPathName().toRawUTF8(), 0600), 0);
    }
    const auto link = temp.file ("link.wav");
    // A relative link, resolved against its own folder.
    ASSERT_EQ (::symlink ("target.wav", link.getFullPathName().toRawUTF8()), 0);

    const auto outcome = HostRun::run ({ "render", in, link.getFullPathName(), "--state-out", state.getFullPathName(), "--bypass" });
    ASSERT_EQ (outcome.exitCode, 0) << outcome.output;

    // The link itself must not be replaced by a regular file.
    EXPECT_EQ (link.getNativeLinkedTarget(), "target.wav") << "the link stays a link";
    const auto rendered = HostTestFolder::readWav (target);
    ASSERT_EQ (rendered.channels.size(), 1u);
    EXPECT_EQ (rendered.channels[0].size(), 4410u);
    // A real state has been written over the three-byte "old".
    EXPECT_GT (state.getSize(), 1000);
    for (const auto& file : { target, state })
    {
        struct stat info {};
        ASSERT_EQ (::stat (file.getFullPathName().toRawUTF8(), &info), 0);
        // Only the permission bits are compared.
        EXPECT_EQ (info.st_mode & 07777, 0600u) << file.getFileName();
    }
    // No temporary or extra file is left.
    EXPECT_EQ (temp.listing(), juce::StringArray ({ "in.wav", "link.wav", "private.state", "target.wav" }));
}

TEST (HostProgramUse, ARunThatWouldWriteOverAFileItReadsIsRefusedAndTouchesNothing)
{
    HostTestFolder temp;
    const auto in = temp.writeWav ("in.wav", { AudioMeasure::sine (440.0, rate, 4410) }, rate).getFullPathName();
    const auto path = [&] (const char* name) { return temp.file (name).getFullPathName(); };
    ASSERT_TRUE (temp.file ("p.pcxq").replaceWithText ("a preset"));
    ASSERT_TRUE (temp.file ("s.state").replaceWithText ("a state"));
    ASSERT_TRUE (temp.file ("out.wav").replaceWithText ("an earlier render"));
    // A hard link: a second name for the input's inode, which no comparison of paths would catch.
    ASSERT_EQ (::link (in.toRawUTF8(), path ("hard.wav").toRawUTF8()), 0);
    // "here" leads back to the folder, so here/new.wav and new.wav name one place.
    ASSERT_EQ (::symlink (".", path ("here").toRawUTF8()), 0);

    struct Case { juce::StringArray arguments; juce::String messagePart; };
    const Case cases[] = {
        { { "render", in, path ("out.wav"), "--state-out", in },                "the state output " + in + " is the input itself" },
        { { "render", in, path ("out.wav"), "--state-out", path ("out.wav") },  "is the state output itself" },
        { { "render", in, path ("p.pcxq"), "--preset", path ("p.pcxq") },       "is the preset itself" },
        { { "render", in, path ("s.state"), "--state-in", path ("s.state") },   "is the state read by --state-in itself" },
        { { "render", in, path ("hard.wav") },                                  "is the input itself" },
        // Neither exists yet, but both names lead to one place.
        { { "render", in, path ("new.wav"), "--state-out", path ("here/new.wav") }, "is the state output itself" },
    };

    // "here" is skipped because it links to a folder, which cannot be loaded as data; the count
    // check adds it back with + 1.
    std::map<juce::String, juce::MemoryBlock> before;
    for (const auto& name : temp.listing())
        if (name != "here")
            temp.file (name).loadFileAsData (before[name]);

    for (const auto& c : cases)
    {
        const auto line = c.arguments.joinIntoString (" ");
        const auto outcome = HostRun::run (c.arguments);
        EXPECT_EQ (outcome.exitCode, 1) << line << "\n" << outcome.output;
        EXPECT_TRUE (outcome.output.contains (c.messagePart)) << line << "\n" << outcome.output;
        // The count also catches a run that creates new.wav or a temporary file.
        EXPECT_EQ (temp.listing().size(), (int) before.size() + 1) << line;
        for (const auto& [name, bytes] : before)
        {
            juce::MemoryBlock now;
            EXPECT_TRUE (temp.file (name).loadFileAsData (now) && now == bytes) << line << ": " << name << " changed";
        }
    }
}

TEST (HostProgramUse, AnInterruptedRenderTakesItsTemporaryFileWithIt)
{
    HostTestFolder temp;
    // Long enough, in small blocks, that the run is still writing when the signal comes.
    const auto in = temp.writeWav ("in.wav", { AudioMeasure::sine (440.0, rate, 60 * (int) rate, 0.5) }, rate, 16);
    const auto out = temp.file ("out.wav");

    // Each signal gets a fresh child writing to the same output name.
    for (const int signalNumber : { SIGINT, SIGTERM, SIGHUP })
    {
        // The child is spawned directly rather than through HostRun, so the test holds its pid and
        // can signal it mid-write.
        const std::string program = CORVANTHIL_HOST_PROGRAM;
        const std::string input = in.getFullPathName().toStdString();
        const std::string output = out.getFullPathName().toStdString();
        // posix_spawn takes non-const char pointers; the strings outlive the spawn and are not
        // changed, and the list ends with nullptr as exec requires.
        std::vector<char*> argv { const_cast<char*> (program.c_str()), const_cast<char*> ("render"),
                                  const_cast<char*> (input.c_str()), const_cast<char*> (output.c_str()),
                                  const_cast<char*> ("--block"), const_cast<char*> ("4"), nullptr };
        pid_t child = -1;
        // environ hands this process's environment to the child.
        ASSERT_EQ (::posix_spawn (&child, program.c_str(), nullptr, nullptr, argv.data(), environ), 0);

        // The output being written has no name in the folder; its descriptor shows where it goes.
        const auto descriptors = juce::File ("/proc/" + juce::String (child) + "/fd");
        bool writing = false;
        // Polls every 2 ms for up to 30000 ms of counted waiting, stopping once the output shows
        // as a new name in the folder or as an open descriptor whose target begins with the folder
        // path and "#".
        for (int wait = 0; wait < 30000 && ! writing; wait += 2)
        {
            writing = temp.listing().size() > 1;
            for (const auto& entry : juce::RangedDirectoryIterator (descriptors, false, "*", juce::File::findFilesAndDirectories))
                writing = writing || entry.getFile().getNativeLinkedTarget().startsWith (temp.folder().getFullPathName() + "/#");
            if (! writing)
                juce::Thread::sleep (2);
        }
        EXPECT_TRUE (writing) << "signal " << signalNumber << ": no temporary output appeared";
        ::kill (child, signalNumber);
        int status = 0;
        // Blocks until the child ends and reaps it.
        ASSERT_EQ (::waitpid (child, &status, 0), child);

        // The child must end by the very signal sent, not by exiting normally after catching it.
        EXPECT_TRUE (WIFSIGNALED (status) && WTERMSIG (status) == signalNumber) << "signal " << signalNumber;
        // Only the input may remain: no output and no temporary file, for each of the three
        // signals.
        EXPECT_EQ (temp.listing(), juce::StringArray ({ "in.wav" })) << "signal " << signalNumber;
    }
}
