// The audio road with the real harmonizer behind it, judged by measuring the
// sound that comes out.

#include "dsp/SmartHarmonizer.h"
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

/** The settings of one page: only harmony voice 1 sounds, at a note choice
    in a major key, so the pitch that comes out names the page. */
void setVoice1Page (PavloreCorvanthilAudioProcessor& processor, int key, int noteChoice)
{
    using P = SmartHarmonizer::ParameterIndex;
    const std::pair<int, float> values[] { { P::DryLevel, 0.0f }, { P::Harmony2Level, 0.0f }, { P::Harmony1Level, 0.5f },
                                           { P::Scale, 0.0f }, { P::Key, (float) key / 11.0f },
                                           { P::Harmony1Note, (float) noteChoice / 16.0f } };
    for (const auto& [index, value] : values)
        processor.setParameterValue (index, value);
}

/** The pitch of the harmony after a change, measured once the voice has
    settled, by an FFT peak and by autocorrelation. */
void expectHarmonyAt (PavloreCorvanthilAudioProcessor& processor, double expectedHz, const char* after)
{
    const auto output = run (processor, AudioMeasure::sine (220.0, sampleRate, (int) sampleRate / 2, 0.5))[0];
    const int settled = 8192;
    const auto fft = AudioMeasure::fftPeakFrequency (output.data() + settled, (int) output.size() - settled, sampleRate, 60.0, 1500.0);
    const auto autocorrelation = AudioMeasure::autocorrelationPitch (output.data() + settled, 8192, sampleRate);
    EXPECT_NEAR (AudioMeasure::semitonesBetween (fft, expectedHz), 0.0, 0.15) << after << ": FFT peak " << fft << " Hz";
    EXPECT_NEAR (AudioMeasure::semitonesBetween (autocorrelation, expectedHz), 0.0, 0.3)
        << after << ": autocorrelation " << autocorrelation << " Hz";
}

TEST (RealEngineRoad, ProgramChangePresetLoadAndPageSwitchSoundAsTheValuesTheySelected)
{
    constexpr int keyC = 0, keyA = 9, thirdUp = 10, fifthUp = 12, sixthUp = 13;
    auto processor = makeProcessor (1, 1);

    // The preset: key C, a sixth up, taken from a program and written out as
    // a preset file would be.
    processor->setCurrentProgram (5);
    setVoice1Page (*processor, keyC, sixthUp);
    const auto preset = processor->createStateXml (true);

    // Program 1: key C, a third up. Program 2: key A, a third up on page A
    // and a fifth up on page B.
    processor->setCurrentProgram (1);
    setVoice1Page (*processor, keyC, thirdUp);
    processor->setCurrentProgram (2);
    processor->switchPage (1);
    setVoice1Page (*processor, keyA, fifthUp);
    processor->switchPage (0);
    setVoice1Page (*processor, keyA, thirdUp);

    // An A (220 Hz) goes in throughout; each step changes what comes out.
    processor->setCurrentProgram (1);
    expectHarmonyAt (*processor, 261.63, "program 1: A up a third in C major is C");

    processor->setCurrentProgram (2);
    expectHarmonyAt (*processor, 277.18, "program 2: A up a third in A major is C#");

    processor->switchPage (1);
    expectHarmonyAt (*processor, 329.63, "page B: A up a fifth is E");

    EXPECT_EQ (processor->loadStateFromXml (preset.get(), true), presetLoaded);
    expectHarmonyAt (*processor, 349.23, "preset load: A up a sixth in C major is F");

    processor->switchPage (0);
    expectHarmonyAt (*processor, 277.18, "back on page A, which the preset did not touch");

    processor->setCurrentProgram (1);
    expectHarmonyAt (*processor, 261.63, "back on program 1");
}
} // namespace
