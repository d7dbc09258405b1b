// Counts heap allocations made on the calling thread while a test asks for it.
// The global allocation functions are replaced for the whole test binary, but
// they only count between beginCounting() and endCounting(); otherwise they
// behave exactly like the defaults.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "dsp/SmartHarmonizer.h"
#include "support/AudioMeasure.h"

namespace
{
thread_local bool countingAllocations = false;
std::atomic<int> allocationCount { 0 };

void* allocate (std::size_t size)
{
    if (countingAllocations)
        allocationCount.fetch_add (1);

    if (void* p = std::malloc (size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

void beginCounting()
{
    allocationCount = 0;
    countingAllocations = true;
}

int endCounting()
{
    countingAllocations = false;
    return allocationCount.load();
}
} // namespace

// Not inlined, so every call goes through the symbol: a memory checker that
// replaces these functions then sees matching pairs everywhere.
[[gnu::noinline]] void* operator new (std::size_t size)                                   { return allocate (size); }
[[gnu::noinline]] void* operator new[] (std::size_t size)                                 { return allocate (size); }
[[gnu::noinline]] void* operator new (std::size_t size, const std::nothrow_t&) noexcept   { try { return allocate (size); } catch (...) { return nullptr; } }
[[gnu::noinline]] void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept { try { return allocate (size); } catch (...) { return nullptr; } }
[[gnu::noinline]] void operator delete (void* p) noexcept                                 { std::free (p); }
[[gnu::noinline]] void operator delete[] (void* p) noexcept                               { std::free (p); }
[[gnu::noinline]] void operator delete (void* p, std::size_t) noexcept                    { std::free (p); }
[[gnu::noinline]] void operator delete[] (void* p, std::size_t) noexcept                  { std::free (p); }
[[gnu::noinline]] void operator delete (void* p, const std::nothrow_t&) noexcept          { std::free (p); }
[[gnu::noinline]] void operator delete[] (void* p, const std::nothrow_t&) noexcept        { std::free (p); }

namespace
{
/** False when a tool (a memory checker) has put its own allocation functions
    in place of ours, so nothing can be counted. */
bool countingWorks()
{
    beginCounting();
    auto* probe = new std::vector<float> (16);
    const int count = endCounting();
    delete probe;
    return count > 0;
}
} // namespace

namespace
{
using P = SmartHarmonizer::ParameterIndex;

void prepareDefaults (SmartHarmonizer& h, float rate, int blockSize)
{
    h.setSampleRate (rate);
    h.setMaxBlockSize (blockSize, true);
    h.resetAll();
    for (int i = 0; i < SmartHarmonizer::NumParameters; ++i)
        h.setParameter (i, h.getDefaultParameterValue (i));
    h.setParameter (P::Harmony1Note, 1.0f);
    h.setParameter (P::Harmony2Level, 0.5f);
    h.setParameter (P::Harmony2Note, 0.0f);
    h.applyAllParameters();
}
} // namespace

TEST (SmartHarmonizerAllocation, BlocksUpToThePreparedSizeAllocateNothing)
{
    if (! countingWorks())
        GTEST_SKIP() << "allocation functions replaced by a tool; nothing to count";

    for (bool stereo : { false, true })
    {
        SmartHarmonizer h;
        const int blockSize = 512;
        prepareDefaults (h, 44100.0f, blockSize);
        if (stereo)
            h.setParameter (P::LinkOn, 0.0f);

        const auto left = AudioMeasure::sungTone (220.0, 44100.0, blockSize, 0.5, 6, 30.0);
        const auto right = AudioMeasure::sungTone (330.0, 44100.0, blockSize, 0.5, 6, 30.0);
        std::vector<float> l (left), r (right);

        // Everything a running session does between blocks: steady blocks,
        // splices, key and harmony changes (engine resets), level and filter
        // ramps, the on/off crossfade both ways and its reset, link toggles,
        // short and empty blocks.
        struct Step { int index; float value; int numSamples; };
        const Step steps[] = {
            { -1, 0.0f, 512 }, { -1, 0.0f, 512 }, { P::Key, 0.5f, 512 }, { P::Harmony1Note, 0.7f, 300 },
            { P::Level, 0.8f, 512 }, { P::LowpassFreq, 0.3f, 512 }, { P::OnBypass, 0.0f, 512 },
            { -1, 0.0f, 512 }, { P::OnBypass, 1.0f, 100 }, { P::Harmony1Delay, 0.9f, 512 },
            { P::LinkOn, 1.0f, 512 }, { P::ReferenceFrequency, 0.9f, 1 }, { P::Scale, 0.4f, 0 }, { -1, 0.0f, 512 },
        };

        for (int repeat = 0; repeat < 20; ++repeat)
        {
            for (const auto& step : steps)
            {
                l = left;
                r = right;
                beginCounting();
                if (step.index >= 0)
                {
                    h.setParameter (step.index, step.value);
                    h.updateParameter (step.index);
                }
                if (stereo)
                    h.processStereo (l.data(), r.data(), step.numSamples);
                else
                    h.processMono (l.data(), step.numSamples);
                const int count = endCounting();
                ASSERT_EQ (count, 0) << (stereo ? "stereo" : "mono") << ", parameter " << step.index;
            }
        }
    }
}

TEST (SmartHarmonizerAllocation, PreparingAgainAtTheSameRateAllocatesNothing)
{
    // A host that sends a longer block makes the processor prepare again from
    // inside the audio callback; at an unchanged rate nothing big is rebuilt.
    if (! countingWorks())
        GTEST_SKIP() << "allocation functions replaced by a tool; nothing to count";

    SmartHarmonizer h;
    prepareDefaults (h, 48000.0f, 256);

    beginCounting();
    h.setSampleRate (48000.0f);
    h.resetAll();
    h.applyAllParameters();
    const int count = endCounting();
    EXPECT_EQ (count, 0);
}
