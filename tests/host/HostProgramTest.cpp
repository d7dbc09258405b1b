// Drives the built corvanthil-host program the way scripts and users do, and
// judges what it prints and the audio it writes.
#include "HostRun.h"
#include "HostTestFolder.h"
#include "SoundFiles.h"
#include "plugin/PavloreCorvanthilAudioProcessor.h"
#include "support/AudioMeasure.h"

#include <gtest/gtest.h>

#include <sndfile.h>

#include <cmath>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
    // Every test starts the built host through this one call. The outcome's exitCode and combined
    // output are all the tests judge, apart from the files the run leaves behind.
    HostRun::Outcome runHost (const juce::StringArray& arguments)
    {
        return HostRun::run (arguments);
    }

    // Trims the trailing newline first, so a run that prints "a\nb\n" counts as 2 lines, not 3.
    // The one-line checks in the refusal tests rely on this.
    juce::StringArray lines (const juce::String& text)
    {
        return juce::StringArray::fromLines (text.trimEnd());
    }

    // std::all_of is true on an empty range, so an empty channel passes. The tests that need
    // content check its length or loudness separately.
    bool allFinite (const std::vector<float>& samples)
    {
        return std::all_of (samples.begin(), samples.end(), [] (float s) { return std::isfinite (s); });
    }

    // This is the rate of most generated inputs, and the rate the demo phrase is expected to come
    // out at.
    constexpr double rate = 44100.0;
}

TEST (HostProgram, DescribeListsEveryParameterWithItsDefaultAndExactlyThreeLayouts)
{
    const auto outcome = runHost ({ "describe" });
    ASSERT_EQ (outcome.exitCode, 0) << outcome.output;
    const auto text = lines (outcome.output);

    EXPECT_EQ (text[0], "name: Pavlore Corvanthil");
    EXPECT_EQ (text[1], "parameters: 18");

    // Each row holds what one describe line must show: the parameter id, its name, its normalized
    // default value and the text the processor gives for that default.
    struct Row { const char* id; const char* name; double value; const char* defaultText; };
    const Row rows[] = {
        { "PCVX_000000", "onBypass",           1.0,              "On" },
        { "PCVX_000100", "dryLevel",           0.38,             "0.38000" },
        { "PCVX_000200", "dryPanning",         0.5,              "0.50000" },
        { "PCVX_000300", "key",                0.0,              "C" },
        { "PCVX_000400", "scale",              0.0,              "Ionian (Major)" },
        { "PCVX_000500", "harmony1Note",       10.0 / 16.0,      "+3rd" },
        { "PCVX_000600", "harmony1Level",      0.38,             "0.38000" },
        { "PCVX_000700", "harmony1Panning",    0.5,              "0.50000" },
        { "PCVX_000800", "harmony1Delay",      0.0,              "0.00000" },
        { "PCVX_000900", "harmony2Note",       1.0,              "+1Oct" },
        { "PCVX_001000", "harmony2Level",      0.38,             "0.38000" },
        { "PCVX_001100", "harmony2Panning",    0.5,              "0.50000" },
        { "PCVX_001200", "harmony2Delay",      0.0,              "0.00000" },
        { "PCVX_001300", "lowpassDryIn",       0.0,              "Off" },
        { "PCVX_001400", "lowpassFreq",        1.0,              "1.00000" },
        { "PCVX_001500", "level",              0.5,              "0.50000" },
        { "PCVX_001600", "linkOn",             1.0,              "On" },
        { "PCVX_001700", "referenceFrequency", 0.5,              "0.50000" },
    };

    for (int i = 0; i < 18; ++i)
    {
        // Splitting on single spaces turns each run of alignment padding into empty tokens. The
        // filter below drops them, so the column widths the host chooses do not matter.
        const auto fields = juce::StringArray::fromTokens (text[2 + i], " ", "");
        juce::StringArray words;
        for (const auto& f : fields)
            if (f.isNotEmpty())
                words.add (f);
        // Five words is the least a row can have: index, id, name, value and at least one word of
        // default text. Asserting here stops the row before the lookups below.
        ASSERT_GE (words.size(), 5) << text[2 + i];
        EXPECT_EQ (words[0].getIntValue(), i);
        EXPECT_EQ (words[1], rows[i].id);
        EXPECT_EQ (words[2], rows[i].name);
        EXPECT_NEAR (words[3].getDoubleValue(), rows[i].value, 1e-5) << rows[i].name;
        // What remains after the first four words is the default text, which may itself contain
        // spaces, such as "Ionian (Major)". Rejoining with single spaces rebuilds it once the
        // padding is gone.
        words.removeRange (0, 4);
        EXPECT_EQ (words.joinIntoString (" "), rows[i].defaultText) << rows[i].name;
    }

    EXPECT_EQ (text[20], "layouts:");
    juce::StringArray layouts;
    // Layout lines are collected until a "values:" line or the end of the output. Each is trimmed
    // only at its ends, so the two spaces inside an entry must match exactly.
    for (int i = 21; i < text.size() && text[i] != "values:"; ++i)
        layouts.add (text[i].trim());
    // The order counts too: the three accepted layouts come first, then the three refused ones.
    EXPECT_EQ (layouts, juce::StringArray ({ "1->1  accepted", "1->2  accepted", "2->2  accepted",
                                             "2->1  refused", "1->6  refused", "2->6  refused" }));
}

TEST (HostProgram, RendersAFileAs32BitFloatAtItsRateAndLength)
{
    HostTestFolder temp;
    // One second of tone, 48000 samples at 48000 Hz, stored as 16-bit. The output must keep the
    // rate and length but be written as 32-bit float.
    const auto tone = AudioMeasure::sungTone (220.0, 48000.0, 48000, 0.4);
    temp.writeWav ("in.wav", { tone }, 48000.0, 16);

    // The block option is given three sizes; whatever blocks result, each output channel must
    // still have exactly the input's 48000 samples.
    const auto outcome = runHost ({ "render", temp.file ("in.wav").getFullPathName(),
                                    temp.file ("out.wav").getFullPathName(), "--layout", "mono-stereo",
                                    "--block", "64,1500,333" });
    ASSERT_EQ (outcome.exitCode, 0) << outcome.output;

    const auto out = HostTestFolder::readWav (temp.file ("out.wav"));
    EXPECT_EQ (out.sampleRate, 48000.0);
    EXPECT_EQ (out.bitsPerSample, 32);
    EXPECT_TRUE (out.isFloat);
    ASSERT_EQ (out.channels.size(), 2u);
    for (const auto& channel : out.channels)
    {
        EXPECT_EQ (channel.size(), tone.size());
        EXPECT_TRUE (allFinite (channel));
        // The loudness is measured from sample 24000 on, the second half-second, so a silent start
        // alone could not satisfy it.
        EXPECT_GT (AudioMeasure::rms (channel, 24000), 0.01);
    }
    // Only the input and the output remain, so the render leaves no side files in the folder.
    EXPECT_EQ (temp.listing(), juce::StringArray ({ "in.wav", "out.wav" }));
}

TEST (HostProgram, RendersTheBuiltInDemoPhraseAt44100)
{
    HostTestFolder temp;
    const auto outcome = runHost ({ "render", "demo", temp.file ("demo.wav").getFullPathName() });
    ASSERT_EQ (outcome.exitCode, 0) << outcome.output;

    const auto out = HostTestFolder::readWav (temp.file ("demo.wav"));
    EXPECT_EQ (out.sampleRate, rate);
    ASSERT_EQ (out.channels.size(), 1u);
    // Three seconds at 44100 is 132300 samples, the least the demo phrase may last.
    EXPECT_GE (out.channels[0].size(), (size_t) (3 * rate));
    EXPECT_TRUE (allFinite (out.channels[0]));
    EXPECT_GT (AudioMeasure::rms (out.channels[0]), 0.01);
}

TEST (HostProgram, BadInputFailsWithAMessageAndLeavesNoOutput)
{
    HostTestFolder temp;
    const auto in = temp.writeWav ("in.wav", { AudioMeasure::sine (440.0, rate, 4410) }, rate).getFullPathName();
    const auto surround = temp.writeWav ("six.wav", std::vector<std::vector<float>> (6, AudioMeasure::sine (440.0, rate, 441)), rate).getFullPathName();
    temp.file ("text.wav").replaceWithText ("this is not audio");
    const auto text = temp.file ("text.wav").getFullPathName();
    const auto out = temp.file ("out.wav").getFullPathName();
    // The "missing" subfolder is never created, so this output path has no parent folder.
    const auto missingFolderOut = temp.file ("missing/out.wav").getFullPathName();

    struct Case { juce::StringArray arguments; const char* messagePart; };
    // The fixture files exist only for the cases that need them. "none.wav", "none.state" and
    // "none.pcxq" are never created, and text.wav holds plain text, standing in for both a WAV and
    // a state file.
    const Case cases[] = {
        { { "render", temp.file ("none.wav").getFullPathName(), out },       "no such file" },
        { { "render", text, out },                                            "not a WAV file" },
        { { "render", in, out, "--set", "loudness=0.5" },                     "unknown parameter \"loudness\"" },
        { { "render", in, out, "--at", "100:Level=0.5" },                     "unknown parameter \"Level\"" },
        { { "render", in, out, "--set", "level=1.01" },                       "from 0 to 1" },
        { { "render", in, out, "--set", "level=-0.5" },                       "from 0 to 1" },
        { { "render", surround, out },                                        "does not accept the layout 6->6" },
        { { "render", in, out, "--layout", "stereo" },                        "takes 2 input" },
        { { "render", in, out, "--layout", "quad" },                          "unknown layout" },
        { { "render", in, out, "--program", "12" },                           "program 12 does not exist" },
        { { "render", in, out, "--state-in", temp.file ("none.state").getFullPathName() }, "cannot read the state file" },
        { { "render", in, out, "--state-in", text },                          "not a saved plug-in state" },
        { { "render", in, out, "--preset", temp.file ("none.pcxq").getFullPathName() }, "no such file" },
        { { "render", in, missingFolderOut },                                  "folder does not exist" },
        { { "render", in, temp.folder().getFullPathName() },                   "it is a folder" },
        { { "render", in },                                                     "exactly an input" },
        { { "mix", in, out },                                                   "unknown command" },
    };

    // Every case must fail without touching the folder. out.wav does not exist beforehand, so any
    // partial write would change the listing.
    const auto before = temp.listing();
    for (const auto& c : cases)
    {
        const auto outcome = runHost (c.arguments);
        const auto line = c.arguments.joinIntoString (" ");
        // Only a nonzero code is required here, not a particular value.
        EXPECT_NE (outcome.exitCode, 0) << line;
        EXPECT_TRUE (outcome.output.contains (c.messagePart)) << line << "\n" << outcome.output;
        EXPECT_EQ (temp.listing(), before) << line;
    }
}

TEST (HostProgram, StateSavedAfterRenderRestoresToTheSameBytesAndTheSameSound)
{
    HostTestFolder temp;
    const auto in = temp.writeWav ("in.wav", { AudioMeasure::sungTone (196.0, rate, 22050, 0.4) }, rate).getFullPathName();

    // The first run loads program 4, applies three --set changes and saves the resulting state.
    const auto first = runHost ({ "render", in, temp.file ("a.wav").getFullPathName(), "--program", "4",
                                  "--set", "level=0.3", "--set", "key=0.5", "--set", "harmony2Level=0",
                                  "--state-out", temp.file ("a.state").getFullPathName() });
    ASSERT_EQ (first.exitCode, 0) << first.output;
    // The second run has no program or --set options, so everything it saves comes from restoring
    // a.state. Equal bytes show that a restore followed by a save reproduces the chunk exactly.
    const auto second = runHost ({ "render", in, temp.file ("b.wav").getFullPathName(),
                                   "--state-in", temp.file ("a.state").getFullPathName(),
                                   "--state-out", temp.file ("b.state").getFullPathName() });
    ASSERT_EQ (second.exitCode, 0) << second.output;

    juce::MemoryBlock a, b;
    ASSERT_TRUE (temp.file ("a.state").loadFileAsData (a));
    ASSERT_TRUE (temp.file ("b.state").loadFileAsData (b));
    EXPECT_EQ (a, b);
    // The chunk is the framework's binary XML form of the full state document.
    const auto document = juce::AudioProcessor::getXmlFromBinary (a.getData(), (int) a.getSize());
    ASSERT_NE (document, nullptr);
    EXPECT_EQ (document->getTagName(), "zorvanPatch");

    // The restored instance sounds the same as the one that saved it.
    const auto soundA = HostTestFolder::readWav (temp.file ("a.wav")).channels.at (0);
    const auto soundB = HostTestFolder::readWav (temp.file ("b.wav")).channels.at (0);
    // Both renders read the same input, so equal lengths are expected before comparing samples.
    ASSERT_EQ (soundA.size(), soundB.size());
    double largestDifference = 0.0;
    // The largest absolute difference over all samples must stay below 1e-6.
    for (size_t i = 0; i < soundA.size(); ++i)
        largestDifference = std::max (largestDifference, (double) std::abs (soundA[i] - soundB[i]));
    EXPECT_LT (largestDifference, 1e-6);
}

TEST (HostProgram, MasterBypassPassesTheInputAndSilencesTheRightChannel)
{
    HostTestFolder temp;
    const auto tone = AudioMeasure::sungTone (220.0, rate, 22050, 0.4);
    const auto in = temp.writeWav ("in.wav", { tone }, rate).getFullPathName();

    struct Case { juce::StringArray options; int bypassFrom; };
    const Case cases[] = {
        { { "--bypass" },                                0 },
        { { "--bypass-at", "10000", "--block", "512" },  9728 },   // the block that holds sample 10000
    };

    for (const auto& c : cases)
    {
        juce::StringArray arguments { "render", in, temp.file ("out.wav").getFullPathName(), "--layout", "mono-stereo" };
        arguments.addArray (c.options);
        const auto outcome = runHost (arguments);
        ASSERT_EQ (outcome.exitCode, 0) << outcome.output;
        const auto out = HostTestFolder::readWav (temp.file ("out.wav")).channels;
        ASSERT_EQ (out.size(), 2u);

        // From the bypass start to the end, the left channel must equal the input bit for bit and
        // the right channel must be exactly zero. ASSERT stops at the first mismatch instead of
        // reporting thousands.
        for (size_t i = (size_t) c.bypassFrom; i < tone.size(); ++i)
        {
            ASSERT_EQ (out[0][i], tone[i]) << "left, sample " << i;
            ASSERT_EQ (out[1][i], 0.0f) << "right, sample " << i;
        }

        // Before the bypass the harmonizer runs: both sides carry sound.
        if (c.bypassFrom > 0)
        {
            // This measures the right channel from sample 4096 up to the bypass start: 9728 − 4096
            // = 5632 samples in the second case.
            EXPECT_GT (AudioMeasure::rms (out[1], 4096, c.bypassFrom - 4096), 0.01);
        }
    }
}

TEST (HostProgram, AutomationOfLevelToZeroSilencesTheOutputFromThatBlock)
{
    HostTestFolder temp;
    const auto in = temp.writeWav ("in.wav", { AudioMeasure::sungTone (220.0, rate, 44100, 0.4) }, rate).getFullPathName();
    // With 256-sample blocks, sample 22050 falls in block 86 (22050 / 256 rounds down), which
    // starts at 86 × 256 = 22016.
    const auto outcome = runHost ({ "render", in, temp.file ("out.wav").getFullPathName(), "--block", "256",
                                    "--at", "22050:level=0" });
    ASSERT_EQ (outcome.exitCode, 0) << outcome.output;

    const auto out = HostTestFolder::readWav (temp.file ("out.wav")).channels.at (0);
    // Samples 11025 to 22049 (0.25 s to 0.5 s) lie wholly before the change, so they must still
    // carry sound.
    EXPECT_GT (AudioMeasure::rms (out, 11025, 11025), 0.02);
    // The block holding sample 22050 starts at 22016; allow the level's ramp 50 ms to settle.
    EXPECT_LT (AudioMeasure::rms (out, 22016 + 2205), 1e-4);
}

TEST (HostProgram, AutomationPastTheEndIsRefusedOrReportedNeverDroppedInSilence)
{
    HostTestFolder temp;
    const auto in = temp.writeWav ("in.wav", { AudioMeasure::sungTone (220.0, rate, 44100, 0.4) }, rate).getFullPathName();
    const auto out = temp.file ("out.wav");

    // A known length: refused before the render, naming the length and what lies past it.
    struct Refused { juce::StringArray arguments; juce::String messagePart; };
    // A 44100-sample input has indices 0 to 44099, so 44100 is the first index out of range. In
    // the second case only the out-of-range options appear in the message; the in-range --at 100
    // is not named. For the demo, only the start of the message is checked.
    const Refused refused[] = {
        { { "render", in, out.getFullPathName(), "--at", "44100:level=0" },
          "is 44100 samples long (0 to 44099), so automation at or past sample 44100 would never be applied: "
          "--at 44100:level=0; nothing was written" },
        { { "render", in, out.getFullPathName(), "--bypass-at", "90000", "--at", "100:level=0", "--at", "50000:key=D" },
          "would never be applied: --at 50000:key=D, --bypass-at 90000;" },
        { { "render", "demo", out.getFullPathName(), "--at", "100000000:level=0" },
          "demo is " },
    };
    for (const auto& c : refused)
    {
        const auto line = c.arguments.joinIntoString (" ");
        const auto outcome = runHost (c.arguments);
        EXPECT_EQ (outcome.exitCode, 1) << line << "\n" << outcome.output;
        EXPECT_TRUE (outcome.output.contains (c.messagePart)) << line << "\n" << outcome.output;
        // The whole refusal is a single line of output.
        EXPECT_EQ (lines (outcome.output).size(), 1) << line << "\n" << outcome.output;
        // The output was never created, which matches the "nothing was written" part of the
        // message.
        EXPECT_FALSE (out.exists()) << line;
    }

    // The last sample is still in: the block that holds it gets the change.
    const auto last = runHost ({ "render", in, out.getFullPathName(), "--block", "100", "--at", "44099:level=0", "--bypass-at", "44099" });
    EXPECT_EQ (last.exitCode, 0) << last.output;
    EXPECT_FALSE (last.output.contains ("not applied")) << last.output;
    // Deleting must succeed, which also proves the render wrote the file.
    ASSERT_TRUE (out.deleteFile());

    // A length no one could know (a FLAC that counts no frames, its
    // STREAMINFO total 0, as a writer to a pipe leaves it): the file is read
    // to its end, and automation the end came before is refused then, as a
    // known length is, with the earlier output left as it was.
    auto bytes = SoundFiles::bytesOf (SoundFiles::write (temp.file ("streamed.flac"), SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 1,
                                                         (int) rate, SoundFiles::tone (1, 44100)));
    // In a FLAC file, the 4-byte marker, the 4-byte block header and 10 bytes of block and frame
    // sizes come before STREAMINFO's packed fields. That puts the 36-bit total sample count in the
    // low nibble of byte 21 and bytes 22 to 25, which these lines clear.
    bytes[21] = (char) (bytes[21] & 0xF0);
    for (int i = 22; i < 26; ++i)
        bytes[i] = 0;
    const auto streamed = SoundFiles::writeBytes (temp.file ("streamed.flac"), bytes).getFullPathName();
    // The output is filled beforehand so the test can show that a refusal after reading leaves an
    // existing file untouched.
    ASSERT_TRUE (out.replaceWithText ("earlier output"));
    // --at 100 is in range; 44100 and 60000 are not, so the refusal must list only those two.
    const auto outcome = runHost ({ "render", streamed, out.getFullPathName(), "--at", "100:level=0",
                                    "--at", "44100:key=D", "--bypass-at", "60000" });
    EXPECT_EQ (outcome.exitCode, 1) << outcome.output;
    EXPECT_EQ (lines (outcome.output).size(), 1) << outcome.output;
    EXPECT_TRUE (outcome.output.contains ("streamed.flac is 44100 samples long (0 to 44099), so automation at or past sample 44100 "
                                          "would never be applied: --at 44100:key=D, --bypass-at 60000; nothing was written"))
        << outcome.output;
    EXPECT_EQ (out.loadFileAsString(), "earlier output");
    // No temporary render file is left beside the others after the late refusal.
    EXPECT_EQ (temp.listing(), juce::StringArray ({ "in.wav", "out.wav", "streamed.flac" }));

    // Both automation points, 100 and the last sample 44099, lie within the 44100 samples the
    // streamed file really holds.
    const auto within = runHost ({ "render", streamed, out.getFullPathName(), "--at", "100:level=0", "--bypass-at", "44099" });
    ASSERT_EQ (within.exitCode, 0) << within.output;
    EXPECT_FALSE (within.output.contains ("not applied")) << within.output;
    EXPECT_EQ (HostTestFolder::readWav (out).channels.at (0).size(), 44100u);
}

TEST (HostProgram, PresetGoesThroughTheProcessorsLoaderAndForeignOrBrokenOnesAreRefused)
{
    HostTestFolder temp;
    const auto in = temp.writeWav ("in.wav", { AudioMeasure::sungTone (220.0, rate, 22050, 0.4) }, rate).getFullPathName();

    // A preset with the output level at zero, written by the processor itself.
    PavloreCorvanthilAudioProcessor writer;
    for (auto* parameter : writer.getParameters())
        if (parameter->getName (64) == "level")
            parameter->setValueNotifyingHost (0.0f);
    const auto quiet = writer.createStateXml (true);
    ASSERT_NE (quiet, nullptr);
    ASSERT_TRUE (quiet->writeTo (temp.file ("quiet.pcxq")));

    // The foreign preset is a copy of the quiet one that differs only in the first attribute of
    // its Properties child. That one change must be enough for the host to report another product.
    auto foreign = std::make_unique<juce::XmlElement> (*quiet);
    auto* properties = foreign->getChildByName ("Properties");
    ASSERT_NE (properties, nullptr);
    properties->setAttribute (properties->getAttributeName (0), "com.example.otherproduct");
    ASSERT_TRUE (foreign->writeTo (temp.file ("foreign.pcxq")));
    // The XML is cut off inside an open tag, so it cannot be parsed at all.
    temp.file ("broken.pcxq").replaceWithText ("<zorvanPatch version=\"1.0\"><Properties");

    const auto loaded = runHost ({ "render", in, temp.file ("out.wav").getFullPathName(),
                                   "--preset", temp.file ("quiet.pcxq").getFullPathName() });
    ASSERT_EQ (loaded.exitCode, 0) << loaded.output;
    const auto out = HostTestFolder::readWav (temp.file ("out.wav")).channels.at (0);
    // The first 4410 samples (0.1 s at 44100 Hz) are skipped; everything after them must be near
    // silent.
    EXPECT_LT (AudioMeasure::rms (out, 4410), 1e-4);
    ASSERT_TRUE (temp.file ("out.wav").deleteFile());

    struct Case { const char* file; const char* messagePart; };
    const Case cases[] = {
        { "foreign.pcxq", "belongs to another product" },
        { "broken.pcxq",  "not a readable XML document" },
    };
    for (const auto& c : cases)
    {
        const auto outcome = runHost ({ "render", in, temp.file ("out.wav").getFullPathName(),
                                        "--preset", temp.file (c.file).getFullPathName() });
        EXPECT_NE (outcome.exitCode, 0) << c.file;
        EXPECT_TRUE (outcome.output.contains (c.messagePart)) << c.file << "\n" << outcome.output;
        EXPECT_FALSE (temp.file ("out.wav").exists()) << c.file;
    }
}

TEST (HostProgram, DevicesFifosHugeAndHostileDocumentsAreRefusedWithAMessage)
{
    HostTestFolder temp;
    const auto in = temp.writeWav ("in.wav", { AudioMeasure::sungTone (220.0, 44100.0, 4410, 0.4) }, 44100.0).getFullPathName();
    const auto out = temp.file ("out.wav").getFullPathName();

    const auto zero = temp.file ("zero.pcxq");
    // The link resolves to a character device that never ends, so the host must reject it by kind
    // rather than by reading it.
    ASSERT_EQ (::symlink ("/dev/zero", zero.getFullPathName().toRawUTF8()), 0);
    const auto fifo = temp.file ("fifo.state");
    // Opening a FIFO for reading would block until a writer appears, so it too must be refused as
    // not a regular file.
    ASSERT_EQ (::mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);
    const auto large = temp.file ("large.pcxq");
    // Five MiB of spaces is just past the 4 MB limit the message names. The content is harmless;
    // only the size is judged.
    ASSERT_TRUE (large.replaceWithText (juce::String::repeatedString (" ", 5 * 1024 * 1024)));

    // A preset and a state whose tag ends at a stray quote for a lenient
    // reader, followed by nesting far past any stack.
    const auto hostileText = "<zorvanPatch><a '>" + juce::String::repeatedString ("<b>", 120000);
    const auto hostilePreset = temp.file ("hostile.pcxq");
    ASSERT_TRUE (hostilePreset.replaceWithText (hostileText));
    const auto hostileState = temp.file ("hostile.state");
    {
        juce::MemoryOutputStream chunk;
        // The state chunk is laid out as a header word, then the text's UTF-8 byte count, then the
        // text. The framing is well formed, so only the XML inside is hostile.
        chunk.writeInt (0x21324356);
        chunk.writeInt ((int) hostileText.getNumBytesAsUTF8());
        chunk << hostileText;
        ASSERT_TRUE (hostileState.replaceWithData (chunk.getData(), chunk.getDataSize()));
    }

    struct Case { const char* option; juce::File file; const char* messagePart; };
    const Case cases[] = {
        { "--preset",   zero,          "not a regular file" },
        { "--state-in", zero,          "not a regular file" },
        { "--state-in", fifo,          "not a regular file" },
        { "--preset",   large,         "larger than 4 MB" },
        { "--preset",   hostilePreset, "not a readable XML document" },
        { "--state-in", hostileState,  "not a saved plug-in state" },
    };
    for (const auto& c : cases)
    {
        const auto outcome = runHost ({ "render", in, out, c.option, c.file.getFullPathName() });
        const auto what = juce::String (c.option) + " " + c.file.getFileName();
        EXPECT_NE (outcome.exitCode, 0) << what << "\n" << outcome.output;
        EXPECT_TRUE (outcome.output.contains (c.messagePart)) << what << "\n" << outcome.output;
        // After trimming both ends, no newline may remain, so each refusal is exactly one line.
        EXPECT_EQ (outcome.output.trim().indexOfChar ('\n'), -1) << what << ": one line\n" << outcome.output;
        // Each refusal happens before any output file is created.
        EXPECT_FALSE (juce::File (out).exists()) << what;
    }
}
