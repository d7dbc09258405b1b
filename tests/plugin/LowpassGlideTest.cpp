// Moving the output low-pass while audio runs, heard at the plug-in's output:
// a jump of the cutoff must glide from the old level to the new one without a
// burst above either.

#include "plugin/PavloreCorvanthilAudioProcessor.h"
#include "support/AudioMeasure.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <string>
#include <tuple>
#include <vector>

namespace
{
constexpr int blockSize = 256;
constexpr double jumpSeconds = 0.04;      // voices and filters have settled by then
constexpr double windowSeconds = 0.03;    // the 10 ms glide and 20 ms after it
constexpr double allowedOvershootDb = 1.0;

const float lowpassSettings[] = { 0.0f, 0.1f, 0.3f, 0.5f, 0.7f, 1.0f };

using Channels = std::vector<std::vector<float>>;

/** Renders `input` (one signal, sent to every input channel) through a fresh
    processor with the low-pass at `from`, and sends `to` as a host would at
    the first block boundary from `jumpAt` on (a value past the end sends
    nothing). */
class GlideRender
{
public:
    GlideRender (double rate, int channels, bool dryIn)
        : sampleRate (rate), numChannels (channels), lowpassDryIn (dryIn) {}

    Channels render (const std::vector<float>& input, float from, float to, int jumpAt) const
    {
        PavloreCorvanthilAudioProcessor processor;
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (juce::AudioChannelSet::canonicalChannelSet (numChannels));
        layout.outputBuses.add (juce::AudioChannelSet::canonicalChannelSet (numChannels));
        EXPECT_TRUE (processor.setBusesLayout (layout));

        processor.lowpassDryIn->setValueNotifyingHost (lowpassDryIn ? 1.0f : 0.0f);
        // Without the dry-in the dry signal would bypass the filter and hide
        // what it does; the unison voice then carries the whole output.
        if (! lowpassDryIn)
            processor.dryLevel->setValueNotifyingHost (0.0f);
        processor.lowpassFreq->setValueNotifyingHost (from);
        processor.prepareToPlay (sampleRate, blockSize);

        Channels output ((size_t) numChannels);
        juce::MidiBuffer midi;
        juce::AudioBuffer<float> buffer (numChannels, blockSize);

        bool jumped = false;
        for (int start = 0; start < (int) input.size(); start += blockSize)
        {
            if (start >= jumpAt && ! jumped)
            {
                processor.lowpassFreq->setValueNotifyingHost (to);
                jumped = true;
            }

            const int n = std::min (blockSize, (int) input.size() - start);
            buffer.setSize (numChannels, n, false, false, true);
            for (int c = 0; c < numChannels; ++c)
                buffer.copyFrom (c, 0, input.data() + start, n);

            {
                const juce::ScopedLock sl (processor.getCallbackLock());
                processor.processBlock (buffer, midi);
            }
            for (int c = 0; c < numChannels; ++c)
                output[(size_t) c].insert (output[(size_t) c].end(), buffer.getReadPointer (c), buffer.getReadPointer (c) + n);
        }
        return output;
    }

    double sampleRate;
    int numChannels;
    bool lowpassDryIn;
};

struct TestSignal
{
    std::string name;
    std::vector<float> samples;
};

/** Sines across the range (1 to 3 kHz, where the straight coefficient line
    resonated worst, closely), sines at fixed fractions of the rate up to 0.45
    (the top of the band, where the filter's poles crowd towards the Nyquist
    frequency), and a chirp that sweeps from 200 Hz to 10 kHz (or 0.45 of the
    rate, if lower) across the whole render, so its frequency at the jump
    differs from case to case of the window. */
std::vector<TestSignal> testSignals (double sampleRate, int numSamples)
{
    const double top = 0.45 * sampleRate;
    std::vector<TestSignal> signals;
    for (double hz : { 200.0, 700.0, 1200.0, 2000.0, 3000.0, 5000.0, 10000.0 })
        if (hz <= top)
            signals.push_back ({ std::to_string ((int) hz) + " Hz", AudioMeasure::sine (hz, sampleRate, numSamples, 0.5) });

    for (double fraction : { 0.3, 0.38, 0.45 })
    {
        const double hz = fraction * sampleRate;
        signals.push_back ({ std::to_string ((int) hz) + " Hz", AudioMeasure::sine (hz, sampleRate, numSamples, 0.5) });
    }

    const double chirpEnd = std::min (10000.0, top);
    std::vector<float> chirp ((size_t) numSamples);
    double phase = 0.0;
    for (int i = 0; i < numSamples; ++i)
    {
        const double hz = 200.0 * std::pow (chirpEnd / 200.0, (double) i / numSamples);
        chirp[(size_t) i] = (float) (0.5 * std::sin (phase));
        phase += 6.283185307179586 * hz / sampleRate;
    }
    signals.push_back ({ "chirp", std::move (chirp) });
    return signals;
}

double loudestChannelPeak (const Channels& channels, int start, int count)
{
    double peak = 0.0;
    for (const auto& channel : channels)
        peak = std::max (peak, AudioMeasure::peak (channel, start, count));
    return peak;
}

using GlideCase = std::tuple<double, int, bool>;   // rate, channels, dry-in

class LowpassGlide : public testing::TestWithParam<GlideCase> {};

TEST_P (LowpassGlide, JumpOfTheCutoffNeverRisesMoreThanOneDecibelAboveTheLouderSteadyState)
{
    const auto [rate, channels, dryIn] = GetParam();
    const GlideRender renderer (rate, channels, dryIn);

    const int jumpAt = (int) std::lround (jumpSeconds * rate);
    const int windowLength = (int) std::lround (windowSeconds * rate);
    const int numSamples = jumpAt + blockSize + windowLength;

    double worstDb = -100.0;
    std::string worstCase;

    for (const auto& signal : testSignals (rate, numSamples))
    {
        // The steady outputs over the same stretch of the same signal.
        std::vector<Channels> steady;
        for (float setting : lowpassSettings)
            steady.push_back (renderer.render (signal.samples, setting, setting, numSamples));

        for (size_t from = 0; from < std::size (lowpassSettings); ++from)
        {
            for (size_t to = 0; to < std::size (lowpassSettings); ++to)
            {
                if (from == to)
                    continue;

                const auto jumped = renderer.render (signal.samples, lowpassSettings[from], lowpassSettings[to], jumpAt);
                const int windowStart = jumpAt;   // the jump lands at this block boundary or the next
                const int count = numSamples - windowStart;

                const double louderSteady = std::max (loudestChannelPeak (steady[from], windowStart, count),
                                                      loudestChannelPeak (steady[to], windowStart, count));
                const double peak = loudestChannelPeak (jumped, windowStart, count);
                ASSERT_GT (louderSteady, 1.0e-6) << signal.name;

                const double overshootDb = 20.0 * std::log10 (peak / louderSteady);
                const auto description = signal.name + ", " + std::to_string (lowpassSettings[from]).substr (0, 3)
                                         + " -> " + std::to_string (lowpassSettings[to]).substr (0, 3);
                EXPECT_LE (overshootDb, allowedOvershootDb) << description << ": peak " << peak
                                                            << ", louder steady state " << louderSteady;
                if (overshootDb > worstDb)
                {
                    worstDb = overshootDb;
                    worstCase = description;
                }
            }
        }
    }

    std::cout << "worst overshoot " << worstDb << " dB (" << worstCase << ")\n";
}

INSTANTIATE_TEST_SUITE_P (RatesLayoutsAndDryIn, LowpassGlide,
                          testing::Combine (testing::Values (8000.0, 11025.0, 16000.0, 22050.0, 32000.0,
                                                            44100.0, 48000.0, 96000.0, 192000.0, 768000.0),
                                            testing::Values (1, 2),
                                            testing::Bool()),
                          [] (const testing::TestParamInfo<GlideCase>& param)
                          {
                              return std::to_string ((int) std::get<0> (param.param))
                                     + (std::get<1> (param.param) == 1 ? "Mono" : "Stereo")
                                     + (std::get<2> (param.param) ? "DryIn" : "DryOut");
                          });

TEST (LowpassCutoff, ResendingTheSameCutoffLeavesTheOutputIdenticalToTheBit)
{
    for (int channels : { 1, 2 })
    {
        const GlideRender renderer (44100.0, channels, true);
        const auto input = AudioMeasure::sungTone (220.0, 44100.0, 22050, 0.5, 8, 40.0);

        // 0.37 is no round cutoff; resending it at block 20 must change nothing.
        const auto untouched = renderer.render (input, 0.37f, 0.37f, (int) input.size());
        const auto resent = renderer.render (input, 0.37f, 0.37f, 20 * blockSize);
        ASSERT_EQ (untouched.size(), resent.size());
        for (size_t c = 0; c < untouched.size(); ++c)
            EXPECT_TRUE (untouched[c] == resent[c]) << "channel " << c;
    }
}
} // namespace
