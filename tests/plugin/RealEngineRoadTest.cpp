// The audio road with the real harmonizer behind it, judged by measuring the
// sound that comes out.

#include "plugin/PavloreCorvanthilAudioProcessor.h"
#include "support/AudioMeasure.h"

#include <gtest/gtest.h>

namespace
{
constexpr double sampleRate = 44100.0;
constexpr int blockSize = 512;

std::unique_ptr<PavloreCorvanthilAudioProcessor> makeProcessor (int inputs, int outputs)
{
    auto processor = std::make_unique<PavloreCorvanthilAudioProcessor>();
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (juce::AudioChannelSet::canonicalChannelSet (inputs));
    layout.outputBuses.add (juce::AudioChannelSet::canonicalChannelSet (outputs));
    EXPECT_TRUE (processor->setBusesLayout (layout));
    processor->prepareToPlay (sampleRate, blockSize);
    return processor;
}

/** Runs a mono signal through in blocks; returns the output channels. */
std::vector<std::vector<float>> run (PavloreCorvanthilAudioProcessor& processor, const std::vector<float>& input)
{
    const auto outputs = processor.getTotalNumOutputChannels();
    const auto channels = juce::jmax (processor.getTotalNumInputChannels(), outputs);
    std::vector<std::vector<float>> result ((size_t) outputs);
    juce::MidiBuffer midi;

    for (size_t start = 0; start < input.size(); start += blockSize)
    {
        const auto n = (int) std::min ((size_t) blockSize, input.size() - start);
        juce::AudioBuffer<float> buffer (channels, n);
        buffer.clear();
        for (int c = 0; c < processor.getTotalNumInputChannels(); ++c)
            buffer.copyFrom (c, 0, input.data() + start, n);

        {
            const juce::ScopedLock sl (processor.getCallbackLock());
            processor.processBlock (buffer, midi);
        }
        for (int c = 0; c < outputs; ++c)
            result[(size_t) c].insert (result[(size_t) c].end(), buffer.getReadPointer (c), buffer.getReadPointer (c) + n);
    }
    return result;
}

TEST (RealEngineRoad, MonoSourceIsHeardOnBothSidesOfAStereoOutput)
{
    auto processor = makeProcessor (1, 2);
    const auto input = AudioMeasure::sungTone (220.0, sampleRate, (int) sampleRate);
    const auto output = run (*processor, input);

    // Measured after the voices have settled; the dry voice is centred.
    const int settled = (int) sampleRate / 2;
    const auto left = AudioMeasure::toneAmplitude (output[0].data() + settled, (int) sampleRate / 2, 220.0, sampleRate);
    const auto right = AudioMeasure::toneAmplitude (output[1].data() + settled, (int) sampleRate / 2, 220.0, sampleRate);
    EXPECT_GT (left, 0.01);
    EXPECT_NEAR (right / left, 1.0, 0.1);
}

TEST (RealEngineRoad, SwitchingTheEffectOffFromTheHostReachesTheEngineAtTheNextBlock)
{
    auto processor = makeProcessor (2, 2);
    processor->onBypass->setValueNotifyingHost (0.0f);

    const auto input = AudioMeasure::sine (330.0, sampleRate, 8 * blockSize, 0.4);
    const auto output = run (*processor, input);

    // The fade-out takes a few milliseconds; from the second block on the
    // input comes out untouched.
    for (int c = 0; c < 2; ++c)
        for (size_t i = 2 * blockSize; i < input.size(); ++i)
            ASSERT_EQ (output[(size_t) c][i], input[i]) << "channel " << c << " sample " << i;
}
} // namespace
