#include <benchmark/benchmark.h>

#include "dsp/HarmonyPitchTracker.h"
#include "dsp/YinPitchDetector.h"

#include <cmath>
#include <vector>

namespace
{
// A voice-like input: a fundamental with a few harmonics and a slow vibrato,
// so the detector finds a pitch and runs its full path every time.
std::vector<float> voiceLikeTone (double frequency, double rate, int numSamples)
{
    std::vector<float> out ((size_t) numSamples);
    double phase = 0.0;
    for (size_t i = 0; i < out.size(); ++i)
    {
        const double vibrato = std::pow (2.0, 0.2 / 12.0 * std::sin (2.0 * M_PI * 5.5 * (double) i / rate));
        phase += 2.0 * M_PI * frequency * vibrato / rate;
        out[i] = (float) (0.2 * std::sin (phase) + 0.1 * std::sin (2.0 * phase) + 0.05 * std::sin (3.0 * phase));
    }
    return out;
}

void prepareTracker (HarmonyPitchTracker& tracker, float rate)
{
    tracker.prepare (rate);
    tracker.reset();
    tracker.setIntervals (4, -3);
}
} // namespace

// Cost of following one second of a sung line, the tracker's whole per-sample
// work (three biquads, decimation, a detection every 32 samples at 44.1 kHz).
static void BM_TrackerMonoOneSecond (benchmark::State& state)
{
    const float rate = (float) state.range (0);
    const auto input = voiceLikeTone (196.0, rate, (int) rate);

    HarmonyPitchTracker tracker;
    prepareTracker (tracker, rate);

    float ratio1 = 0.0f, ratio2 = 0.0f;
    for (auto _ : state)
    {
        for (float x : input)
            tracker.trackMono (x, 0, 0, ratio1, ratio2);
        benchmark::DoNotOptimize (ratio1);
        benchmark::DoNotOptimize (ratio2);
    }
    state.SetItemsProcessed (state.iterations() * (int64_t) input.size());
    state.SetLabel ("per second of audio");
}
BENCHMARK (BM_TrackerMonoOneSecond)->Arg (44100)->Arg (48000)->Arg (96000)->Unit (benchmark::kMicrosecond);

static void BM_TrackerStereoOneSecond (benchmark::State& state)
{
    const float rate = 44100.0f;
    const auto left = voiceLikeTone (196.0, rate, (int) rate);
    const auto right = voiceLikeTone (261.6, rate, (int) rate);

    HarmonyPitchTracker tracker;
    prepareTracker (tracker, rate);

    float ratio1 = 0.0f, ratio2 = 0.0f;
    for (auto _ : state)
    {
        for (size_t i = 0; i < left.size(); ++i)
            tracker.trackStereo (left[i], right[i], 0, 0, ratio1, ratio2);
        benchmark::DoNotOptimize (ratio1);
        benchmark::DoNotOptimize (ratio2);
    }
    state.SetItemsProcessed (state.iterations() * (int64_t) left.size());
}
BENCHMARK (BM_TrackerStereoOneSecond)->Unit (benchmark::kMicrosecond);

// One detection on the 44.1 kHz window (194 decimated samples).
static void BM_YinDetection (benchmark::State& state)
{
    const auto frame = voiceLikeTone (196.0, 5512.5, 194);
    YinPitchDetector detector (5512.5f, 194, 0.35f);
    for (auto _ : state)
        benchmark::DoNotOptimize (detector.getPitch (frame.data()));
}
BENCHMARK (BM_YinDetection);
