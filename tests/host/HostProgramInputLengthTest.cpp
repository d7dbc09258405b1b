// The host program on files as tools really leave them: written to a pipe,
// with lengths their writers could not know, and cut short behind headers a
// decoder's own account misreads.
#include "HostRun.h"
#include "HostTestFolder.h"
#include "SoundFiles.h"

#include <gtest/gtest.h>

#include <sndfile.h>

namespace
{
    /** The rendered output, interleaved, as a reader of WAV files sees it. */
    std::vector<float> renderedFrames (const juce::File& output)
    {
        const auto wav = HostTestFolder::readWav (output);
        std::vector<float> samples;
        if (wav.channels.empty())
            return samples;
        for (size_t i = 0; i < wav.channels[0].size(); ++i)
            for (const auto& channel : wav.channels)
                samples.push_back (channel[i]);
        return samples;
    }
}

TEST (HostProgramInput, WhatSoxWritesToAPipeRendersEveryFrame)
{
    ASSERT_EQ (HostTestFolder::missingTools ({ "sox" }), "");
    HostTestFolder temp;
    ASSERT_TRUE (temp.shell ("sox -n -r 48000 -c 2 -b 16 a.wav synth 3 sine 220"));
    const auto source = SoundFiles::decode (temp.file ("a.wav"));
    ASSERT_EQ (source.size(), 2u * 144000u);

    // Each is read to its end: FLAC counts no frames, AIFF/AIFC and WAV carry
    // sox's placeholder sizes.
    for (const auto* type : { "flac", "aiff", "aifc", "wav" })
    {
        const auto name = juce::String ("s.") + type;
        ASSERT_TRUE (temp.shell (juce::String ("sox a.wav -t raw - | sox -t raw -r 48000 -c 2 -b 16 -e signed - -t ")
                                               + type + " - | cat > " + name)) << type;
        const auto output = temp.file ("out.wav");
        const auto outcome = HostRun::run ({ "render", temp.file (name).getFullPathName(), output.getFullPathName(), "--bypass" });
        ASSERT_EQ (outcome.exitCode, 0) << type << "\n" << outcome.output;
        EXPECT_TRUE (outcome.output.contains ("3.000 s")) << type << "\n" << outcome.output;
        EXPECT_EQ (renderedFrames (output), source) << type;
        ASSERT_TRUE (output.deleteFile());
    }
}

TEST (HostProgramInput, FilesCutShortBehindTheirHeadersAreRefusedInOneLineAndWriteNothing)
{
    HostTestFolder temp;
    const auto frames = SoundFiles::tone (2, 480000);
    const auto rf64 = SoundFiles::bytesOf (SoundFiles::write (temp.file ("a.rf64"), SF_FORMAT_RF64 | SF_FORMAT_PCM_16,
                                                              2, 48000, frames));
    ASSERT_TRUE (temp.file ("a.rf64").deleteFile());

    // Ten seconds of stereo cut to four, as `head -c 768041` leaves them.
    SoundFiles::writeBytes (temp.file ("cut-rf64.wav"), juce::MemoryBlock (rf64.getData(), 768041));
    {
        auto bytes = rf64;
        const auto ds64 = SoundFiles::findChunk (bytes, "ds64") + 8;
        for (const auto field : { 0, 8, 16 })
            SoundFiles::putLittleEndian64 (bytes, ds64 + field, SoundFiles::littleEndian64At (rf64, ds64 + field) * 10);
        SoundFiles::writeBytes (temp.file ("ds64-ten-times.wav"), bytes);
    }
    {
        // 80 small chunks before the data fill the decoder's header log
        // before it reaches the data.
        auto wav = SoundFiles::bytesOf (SoundFiles::write (temp.file ("w.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 48000, frames));
        ASSERT_TRUE (temp.file ("w.wav").deleteFile());
        const auto data = SoundFiles::findChunk (wav, "data");
        juce::MemoryOutputStream out;
        out.write (wav.getData(), (size_t) data);
        for (int i = 0; i < 80; ++i)
        {
            out << juce::String::formatted ("c%03d", i);
            out.writeInt (2);
            out << "ab";
        }
        out.write (static_cast<const char*> (wav.getData()) + data, wav.getSize() / 2);
        auto bytes = out.getMemoryBlock();
        SoundFiles::putLittleEndian32 (bytes, 4, (juce::uint32) (wav.getSize() + 80 * 10 - 8));
        SoundFiles::writeBytes (temp.file ("chunks-then-cut.wav"), bytes);
    }

    const auto output = temp.file ("out.wav");
    const auto before = temp.listing();
    for (const auto& input : before)
    {
        const auto outcome = HostRun::run ({ "render", temp.file (input).getFullPathName(), output.getFullPathName() });
        EXPECT_EQ (outcome.exitCode, 1) << input << "\n" << outcome.output;
        EXPECT_TRUE (outcome.output.contains ("the file ends early: its header declares")) << input << "\n" << outcome.output;
        EXPECT_EQ (juce::StringArray::fromLines (outcome.output.trimEnd()).size(), 1) << input << "\n" << outcome.output;
        EXPECT_EQ (temp.listing(), before) << input;
    }
}
