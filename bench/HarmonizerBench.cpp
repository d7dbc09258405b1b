// Real-time factor of the harmonizer: seconds of processing per second of
// audio, on one core. Each iteration runs 10 s of a sung-like tone (harmonics
// and vibrato) through an engine prepared as the processor prepares it.
//
// Run in Release: corvanthil-bench --benchmark_filter=Harmonizer

#include <benchmark/benchmark.h>
#include <juce_audio_basics/juce_audio_basics.h>

#include <chrono>
#include <cmath>
#include <vector>

#include "dsp/SmartHarmonizer.h"

namespace
{
using P = SmartHarmonizer::ParameterIndex;

constexpr double audioSeconds = 10.0;

/** A voice-like test tone: a 220 Hz fundamental with decaying harmonics and a
    5.5 Hz vibrato of 40 cents, kept independent of the test-support code so
    the benchmark links only the engine. */
std::vector<float> sungTone (double sampleRate, int numSamples)
{
    std::vector<float> out ((size_t) numSamples);
    const double twoPi = 6.283185307179586;
    double phase = 0.0;

    for (size_t i = 0; i < out.size(); ++i)
    {
        const double t = (double) i / sampleRate;
        const double f = 220.0 * std::pow (2.0, 40.0 / 1200.0 * std::sin (twoPi * 5.5 * t));
        phase += twoPi * f / sampleRate;
        double value = 0.0;
        for (int k = 1; k <= 8; ++k)
            value += std::sin (phase * k) / k;
        out[i] = (float) (0.18 * value);
    }
    return out;
}

void prepare (SmartHarmonizer& h, float rate, int blockSize, bool stereo, float noteChoice)
{
    h.setSampleRate (rate);
    h.setMaxBlockSize (blockSize, true);
    h.resetAll();
    for (int i = 0; i < SmartHarmonizer::NumParameters; ++i)
        h.setParameter (i, h.getDefaultParameterValue (i));

    // Both voices at the interval, so both shifters splice.
    h.setParameter (P::Harmony1Note, noteChoice);
    h.setParameter (P::Harmony2Note, noteChoice);
    h.setParameter (P::Harmony2Level, 0.5f);
    h.setParameter (P::Harmony2Panning, 0.8f);
    h.setParameter (P::LinkOn, stereo ? 0.0f : 1.0f);   // stereo runs unlinked
    h.applyAllParameters();
}

/** Args: stereo (0/1), sample rate, block size, note choice (16 "+1Oct", 0 "-1Oct"). */
void BM_HarmonizerRealTimeFactor (benchmark::State& state)
{
    const bool stereo = state.range (0) != 0;
    const auto rate = (float) state.range (1);
    const auto blockSize = (int) state.range (2);
    const float noteChoice = state.range (3) == 16 ? 1.0f : 0.0f;
    const int numSamples = (int) (audioSeconds * rate);

    const auto source = sungTone (rate, numSamples);
    std::vector<float> left (source), right (source);

    SmartHarmonizer h;
    prepare (h, rate, blockSize, stereo, noteChoice);

    // The host wrapper suppresses denormals around every callback.
    juce::ScopedNoDenormals noDenormals;
    double processingSeconds = 0.0;

    for (auto _ : state)
    {
        state.PauseTiming();
        std::copy (source.begin(), source.end(), left.begin());
        std::copy (source.begin(), source.end(), right.begin());
        state.ResumeTiming();

        const auto start = std::chrono::steady_clock::now();
        for (int pos = 0; pos < numSamples; pos += blockSize)
        {
            const int n = std::min (blockSize, numSamples - pos);
            if (stereo)
                h.processStereo (left.data() + pos, right.data() + pos, n);
            else
                h.processMono (left.data() + pos, n);
        }
        processingSeconds += std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
        benchmark::DoNotOptimize (left.data());
        benchmark::ClobberMemory();
    }

    state.counters["rtf"] = processingSeconds / (audioSeconds * (double) state.iterations());
    state.SetLabel (std::string (stereo ? "stereo unlinked" : "mono") + (noteChoice > 0.5f ? " +1Oct" : " -1Oct"));
}

BENCHMARK (BM_HarmonizerRealTimeFactor)
    ->ArgNames ({ "stereo", "rate", "block", "note" })
    ->ArgsProduct ({ { 0, 1 }, { 44100, 48000 }, { 64, 512 }, { 16, 0 } })
    ->Unit (benchmark::kMillisecond)
    ->MinTime (1.0);

/** The engine reset that every key or harmony change runs on the audio
    thread, at 44.1 kHz and 192 kHz (where the 4 s voice delay lines hold
    24.6 MB between them, which the reset does not touch). */
void BM_HarmonizerReset (benchmark::State& state)
{
    SmartHarmonizer h;
    prepare (h, (float) state.range (0), 512, false, 1.0f);

    for (auto _ : state)
    {
        h.reset();
        benchmark::ClobberMemory();
    }
}

BENCHMARK (BM_HarmonizerReset)->Arg (44100)->Arg (192000)->Unit (benchmark::kMicrosecond);
} // namespace

namespace
{
/** For comparison: what clearing both 4 s voice delay lines would cost on
    every reset. */
void BM_HarmonizerClearingVoiceDelayLines (benchmark::State& state)
{
    SampleDelay line1 (4000), line2 (4000);
    line1.setSampleRate ((float) state.range (0));
    line2.setSampleRate ((float) state.range (0));

    for (auto _ : state)
    {
        line1.reset();
        line2.reset();
        benchmark::ClobberMemory();
    }
}

BENCHMARK (BM_HarmonizerClearingVoiceDelayLines)->Arg (44100)->Arg (192000)->Unit (benchmark::kMicrosecond);
} // namespace
