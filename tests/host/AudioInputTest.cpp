// Reading audio files block by block: what a read gives when the file
// changes under it.
#include "AudioInput.h"
#include "HostTestFolder.h"

#include <gtest/gtest.h>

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
