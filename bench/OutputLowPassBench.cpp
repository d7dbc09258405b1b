// Cost of the output low-pass per stereo frame: held at one setting, and
// gliding without pause between 100 Hz and 20 kHz (a new target each time
// the glide before it lands), which is what a drag or automation costs.
//
// Run in Release: corvanthil-bench --benchmark_filter=OutputLowPass

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "dsp/BiquadFilterRT.h"

namespace
{
constexpr int blockLength = 64;

/** Args: sample rate, gliding (0/1). Each iteration runs one block. */
void BM_OutputLowPass (benchmark::State& state)
{
    const auto rate = (float) state.range (0);
    const bool gliding = state.range (1) != 0;

    BiquadFilterRT filter;
    filter.setRampTime (rate, 10.0f);
    filter.setup (BiquadFilter::lowPass, 20000.0f, 0.707f, 0.0f);
    filter.update();

    std::vector<double> left (blockLength), right (blockLength);
    for (int i = 0; i < blockLength; ++i)
    {
        left[(size_t) i] = std::sin (0.1 * i);
        right[(size_t) i] = std::cos (0.1 * i);
    }

    int samplesSinceChange = 0;
    bool low = false;

    for (auto _ : state)
    {
        // A new target as soon as the glide before it has landed.
        if (gliding && samplesSinceChange >= filter.getRampLength())
        {
            low = ! low;
            filter.setFrequency (low ? 100.0f : 20000.0f);
            filter.update();
            samplesSinceChange = 0;
        }
        filter.startRamp();

        for (int i = 0; i < blockLength; ++i)
            filter.processStereo (left[(size_t) i], right[(size_t) i]);
        samplesSinceChange += blockLength;

        benchmark::DoNotOptimize (left.data());
        benchmark::DoNotOptimize (right.data());
    }

    state.SetItemsProcessed (state.iterations() * blockLength);
    state.SetLabel (gliding ? "gliding" : "held");
}

BENCHMARK (BM_OutputLowPass)
    ->ArgNames ({ "rate", "gliding" })
    ->ArgsProduct ({ { 44100, 192000 }, { 0, 1 } });
} // namespace
