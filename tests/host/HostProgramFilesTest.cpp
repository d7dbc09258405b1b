// The host program as a newcomer meets it: how it reads values, what it
// prints, which inputs it takes, and what it does with files that lie about
// themselves or a disk that fills up.
#include "HostRun.h"
#include "HostTestFolder.h"
#include "support/AudioMeasure.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <unistd.h>

namespace
{
    constexpr double rate = 44100.0;

    void appendText (juce::MemoryOutputStream& out, const char* fourCharacters)
    {
        out.write (fourCharacters, 4);
    }

    /** The header of a 16-bit PCM WAV whose fields are given outright,
        followed by `dataBytes` bytes of a quiet ramp: a file that may declare
        far more than it holds. */
    juce::MemoryBlock craftedWav (int channels, juce::uint32 sampleRate, juce::uint32 declaredDataBytes, int dataBytes)
    {
        juce::MemoryOutputStream out;
        appendText (out, "RIFF");
        out.writeInt ((int) (36 + declaredDataBytes));
        appendText (out, "WAVE");
        appendText (out, "fmt ");
        out.writeInt (16);
        out.writeShort (1);
        out.writeShort ((short) channels);
        out.writeInt ((int) sampleRate);
        out.writeInt ((int) (sampleRate * (juce::uint32) channels * 2));
        out.writeShort ((short) (channels * 2));
        out.writeShort (16);
        appendText (out, "data");
        out.writeInt ((int) declaredDataBytes);
        for (int i = 0; i < dataBytes / 2; ++i)
            out.writeShort ((short) ((i % 200) * 40 - 4000));
        return out.getMemoryBlock();
    }

    /** An RF64 file whose ds64 chunk declares `declaredFrames` frames of
        `channels` 16-bit channels, holding `dataBytes` bytes of them. */
    juce::MemoryBlock craftedRf64 (int channels, juce::int64 declaredFrames, int dataBytes)
    {
        const auto declaredDataBytes = declaredFrames * channels * 2;
        juce::MemoryOutputStream out;
        appendText (out, "RF64");
        out.writeInt (-1);
        appendText (out, "WAVE");
        appendText (out, "ds64");
        out.writeInt (28);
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
        out.writeInt (-1);
        for (int i = 0; i < dataBytes; ++i)
            out.writeByte (0);
        return out.getMemoryBlock();
    }

    juce::File writeBytes (const HostTestFolder& temp, const char* name, const juce::MemoryBlock& bytes)
    {
        const auto file = temp.file (name);
        file.replaceWithData (bytes.getData(), bytes.getSize());
        return file;
    }

    juce::File writeWithFormat (const HostTestFolder& temp, const char* name, juce::AudioFormat& format,
                                const std::vector<float>& samples, int bitsPerSample)
    {
        const auto file = temp.file (name);
        juce::AudioBuffer<float> buffer (1, (int) samples.size());
        buffer.copyFrom (0, 0, samples.data(), (int) samples.size());
        std::unique_ptr<juce::AudioFormatWriter> writer (format.createWriterFor (
            file.createOutputStream().release(), rate, 1, bitsPerSample, {}, 0));
        EXPECT_NE (writer, nullptr) << name;
        if (writer != nullptr)
            writer->writeFromAudioSampleBuffer (buffer, 0, buffer.getNumSamples());
        return file;
    }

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
    const auto outcome = HostRun::run ({ "render", in, temp.file ("out.wav").getFullPathName(),
                                         "--set", "key=D", "--set", "scale=Ionian (Major)", "--set", "harmony1Note=+5th",
                                         "--set", "dryLevel=0", "--set", "harmony2Level=0" });
    ASSERT_EQ (outcome.exitCode, 0) << outcome.output;

    const auto out = HostTestFolder::readWav (temp.file ("out.wav")).channels.at (0);
    const int settled = 22050;
    const auto frequency = AudioMeasure::fftPeakFrequency (out.data() + settled, (int) out.size() - settled, rate, 100.0, 1000.0);
    const auto pitch = AudioMeasure::autocorrelationPitch (out.data() + settled, (int) out.size() - settled, rate, 100.0, 1000.0);
    EXPECT_EQ (AudioMeasure::pitchClassOf (frequency), 9) << frequency << " Hz is not an A";
    EXPECT_EQ (AudioMeasure::pitchClassOf (pitch), 9) << pitch << " Hz is not an A";
    EXPECT_NEAR (AudioMeasure::semitonesBetween (pitch, 146.83), 7.0, 0.3);
}

TEST (HostProgramUse, DescribeListsEveryChoiceAndTheEndsOfEveryNumber)
{
    const auto outcome = HostRun::run ({ "describe" });
    ASSERT_EQ (outcome.exitCode, 0) << outcome.output;
    const auto text = outputLines (outcome.output);
    const int values = text.indexOf ("values:");
    ASSERT_GT (values, 20) << "the new section comes after the lines other tools read";

    const char* const expected[] = {
        "  key: 12 choices: C | C# | D | D# | E | F | F# | G | G# | A | A# | B",
        "  harmony1Note: 17 choices: -1Oct | -8th | -7th | -6th | -5th | -4th | -3rd | -2nd | Unison | +2nd | +3rd | +4th | +5th | +6th | +7th | +8th | +1Oct",
        "  linkOn: 2 choices: Off | On",
        "  dryLevel: from 0.00000 to 1.00000 (plain 0 to 1)",
    };
    for (const auto* line : expected)
        EXPECT_TRUE (text.contains (line)) << line << "\n" << outcome.output;
    EXPECT_TRUE (outcome.output.contains ("Aeolian (Minor)"));
    EXPECT_EQ (text.size() - values - 1, 18) << "one line per parameter";
}

TEST (HostProgramUse, HelpGoesToStandardOutputAndErrorsAreOneLineWithAHint)
{
    for (const auto* flag : { "--help", "-h" })
    {
        const auto help = HostRun::run ({ flag }, true);
        EXPECT_EQ (help.exitCode, 0) << flag;
        EXPECT_TRUE (help.output.contains ("usage:")) << flag;
        EXPECT_TRUE (help.output.contains ("harmony1Note=+5th")) << "the usage says how values are read";
    }

    struct Case { juce::StringArray arguments; const char* messagePart; };
    const Case cases[] = {
        { { "--bogus", "1" },                                  "unknown option \"--bogus\"" },
        { { "render", "in.wav", "out.wav", "--bogus", "1" },   "unknown option \"--bogus\"" },
        { { "render", "in.wav", "out.wav", "--set", "key" },   "NAME=VALUE" },
        { {},                                                  "no command" },
    };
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
    const auto outcome = HostRun::run ({ "render", in, out, "--bypass" });
    ASSERT_EQ (outcome.exitCode, 0) << outcome.output;

    const auto text = outputLines (outcome.output);
    ASSERT_EQ (text.size(), 1) << outcome.output;
    for (const auto& part : { in, out, juce::String ("44100 Hz"), juce::String ("1 -> 1 channel"),
                              juce::String ("0.500 s"), juce::String ("peak -6.0 dBFS"), juce::String ("took") })
        EXPECT_TRUE (text[0].contains (part)) << part << "\n" << text[0];
}

TEST (HostProgramUse, AnOutputThatIsTheInputIsRefusedAndTheInputKept)
{
    HostTestFolder temp;
    const auto in = temp.writeWav ("in.wav", { AudioMeasure::sine (440.0, rate, 4410) }, rate);
    ASSERT_EQ (symlink (in.getFullPathName().toRawUTF8(), temp.file ("link.wav").getFullPathName().toRawUTF8()), 0);
    juce::MemoryBlock before;
    ASSERT_TRUE (in.loadFileAsData (before));

    for (const auto* output : { "in.wav", "link.wav", "./in.wav" })
    {
        const auto outcome = HostRun::run ({ "render", in.getFullPathName(), temp.folder().getFullPathName() + "/" + output });
        EXPECT_NE (outcome.exitCode, 0) << output;
        EXPECT_TRUE (outcome.output.contains ("is the input itself")) << output << "\n" << outcome.output;
        juce::MemoryBlock after;
        ASSERT_TRUE (in.loadFileAsData (after));
        EXPECT_EQ (after, before) << output;
        EXPECT_EQ (temp.listing(), juce::StringArray ({ "in.wav", "link.wav" })) << output;
    }
}

TEST (HostProgramUse, ReadsAiffAndFlacThroughTheFrameworksReaders)
{
    HostTestFolder temp;
    const auto tone = AudioMeasure::sine (440.0, rate, 9000, 0.5);
    juce::AiffAudioFormat aiff;
    juce::FlacAudioFormat flac;

    struct Case { const char* name; juce::AudioFormat& format; int bits; };
    const Case cases[] = { { "in.aiff", aiff, 24 }, { "in.flac", flac, 24 }, { "in16.flac", flac, 16 } };
    for (const auto& c : cases)
    {
        const auto in = writeWithFormat (temp, c.name, c.format, tone, c.bits);
        // Bypassed, the output is the input as the reader decoded it.
        const auto outcome = HostRun::run ({ "render", in.getFullPathName(), temp.file ("out.wav").getFullPathName(), "--bypass" });
        ASSERT_EQ (outcome.exitCode, 0) << c.name << "\n" << outcome.output;

        const auto out = HostTestFolder::readWav (temp.file ("out.wav"));
        EXPECT_TRUE (out.isFloat);
        EXPECT_EQ (out.bitsPerSample, 32);
        ASSERT_EQ (out.channels.size(), 1u);
        ASSERT_EQ (out.channels[0].size(), tone.size()) << c.name;
        double largestDifference = 0.0;
        for (size_t i = 0; i < tone.size(); ++i)
            largestDifference = std::max (largestDifference, (double) std::abs (out.channels[0][i] - tone[i]));
        EXPECT_LT (largestDifference, 1.0e-4) << c.name;
    }
}

TEST (HostProgramUse, HeadersThatDeclareMoreThanTheFileHoldsAreRefusedOrRenderWhatIsThere)
{
    HostTestFolder temp;
    const auto out = temp.file ("out.wav");

    // 592 bytes declaring 64 channels of 691 million frames: refused before anything is sized from it.
    const auto rf64 = writeBytes (temp, "huge.rf64.wav", craftedRf64 (64, 691000000, 512));
    ASSERT_EQ (rf64.getSize(), 592);
    // 444 bytes declaring 100 million frames: the 200 that are there are rendered.
    const auto shortWav = writeBytes (temp, "short.wav", craftedWav (1, 44100, 200000000u, 400));
    ASSERT_EQ (shortWav.getSize(), 444);
    const auto fastWav = writeBytes (temp, "fast.wav", craftedWav (1, 2147483647u, 400, 400));
    const auto slowWav = writeBytes (temp, "slow.wav", craftedWav (1, 1u, 400, 400));

    struct Case { juce::File input; juce::StringArray options; int exitCode; const char* messagePart; };
    const Case cases[] = {
        { rf64,     {},                       1, "does not accept the layout 64->64" },
        { rf64,     { "--layout", "stereo" }, 1, "the input has 64" },
        { shortWav, {},                       0, "the header declares 100000000 frames but the file holds only 200" },
        { fastWav,  {},                       1, "2147483647 Hz is outside what a host runs at" },
        { slowWav,  {},                       1, "1 Hz is outside what a host runs at" },
    };

    for (const auto& c : cases)
    {
        juce::StringArray arguments { "render", c.input.getFullPathName(), out.getFullPathName() };
        arguments.addArray (c.options);
        const auto outcome = HostRun::run (arguments);
        EXPECT_EQ (outcome.exitCode, c.exitCode) << c.input.getFileName() << "\n" << outcome.output;
        EXPECT_TRUE (outcome.output.contains (c.messagePart)) << c.input.getFileName() << "\n" << outcome.output;
        if (c.exitCode == 0)
        {
            const auto rendered = HostTestFolder::readWav (out);
            ASSERT_EQ (rendered.channels.size(), 1u);
            EXPECT_EQ (rendered.channels[0].size(), 200u);
            EXPECT_TRUE (out.deleteFile());
        }
        EXPECT_FALSE (out.exists()) << c.input.getFileName();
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
    if (std::system (mount.toRawUTF8()) != 0)
        GTEST_SKIP() << "cannot mount a small tmpfs here (needs root with mount rights); the full-disk case is not checked";
    struct Unmount
    {
        juce::File folder;
        ~Unmount() { [[maybe_unused]] const auto status = std::system (("umount " + folder.getFullPathName()).toRawUTF8()); }
    } unmountAtEnd { full };

    struct Case { const char* what; juce::StringArray options; juce::File output; };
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
        EXPECT_EQ (full.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0) << c.what;
        EXPECT_FALSE (temp.file ("out.wav").exists()) << c.what;
    }
}
