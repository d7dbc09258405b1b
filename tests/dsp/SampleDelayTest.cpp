/*
 * Checks a delay line whose length comes from a maximum delay in milliseconds and the sample rate.
 * Input passes through processMono or processStereo, which overwrite their arguments in place.
 * measuredDelay finds the delay by sending an impulse and locating it in the output. The cases
 * cover rounding, the cap at the line length, re-rating an active line, and rates that are
 * refused.
 */
#include <gtest/gtest.h>

#include "dsp/SampleDelay.h"
#include "support/AudioMeasure.h"

#include <cmath>
#include <vector>

namespace
{
// Position at which an impulse sent in at `position` comes out of the line.
int measuredDelay (SampleDelay& delay, int numSamples, int position = 3)
{
    // A single impulse at `position`. Each sample is processed in place, and the output is
    // collected in order.
    const auto input = AudioMeasure::impulse (numSamples, position);
    std::vector<float> out;
    out.reserve (input.size());
    for (float x : input)
    {
        double value = x;
        delay.processMono (value);
        out.push_back ((float) value);
    }
    const int found = AudioMeasure::firstNonZeroIndex (out);
    // Returns -1 when the impulse never comes out within numSamples.
    return found < 0 ? -1 : found - position;
}
} // namespace

TEST (SampleDelay, LineLengthAndDelayFollowTheRate)
{
    struct Case { int maxMs; float rate; float ms; int bufferLength; int delaySamples; int storedMs; };
    const Case cases[] = {
        { 16, 44100.0f, 15.0f, 706, 662, 15 },         // 705.6 and 661.5 rounded
        { 16, 48000.0f, 15.0f, 768, 720, 15 },
        { 16, 44100.0f, 10.9f, 706, 441, 10 },         // whole milliseconds
        { 16, 44100.0f, 0.0f, 706, 0, 0 },
        { 4000, 44100.0f, 250.0f, 176400, 11025, 250 },
        { 4000, 44100.0f, 5000.0f, 176400, 176399, 5000 }, // capped one below the length
        { 4000, 44100.0f, 4000.0f, 176400, 176399, 4000 },
        { 16, 44100.0f, -3.0f, 706, 0, 0 },
        { 16, 44100.0f, std::nanf (""), 706, 0, 0 },
    };

    for (const auto& c : cases)
    {
        SampleDelay delay (c.maxMs);
        delay.setSampleRate (c.rate);
        delay.reset();
        delay.setDelayMs (c.ms);
        EXPECT_EQ (delay.getBufferLength(), c.bufferLength) << c.maxMs << " ms at " << c.rate;
        EXPECT_EQ (delay.getDelaySamples(), c.delaySamples) << c.ms;
        EXPECT_EQ (delay.getDelayMs(), c.storedMs) << c.ms;
    }
}

TEST (SampleDelay, ImpulseComesOutAfterTheSetDelay)
{
    struct Case { int maxMs; float rate; float ms; int expected; };
    const Case cases[] = {
        { 16, 44100.0f, 0.0f, 0 },
        { 16, 44100.0f, 1.0f, 44 },
        { 16, 44100.0f, 15.0f, 662 },
        { 16, 44100.0f, 16.0f, 705 },       // the longest the line holds
        { 16, 44100.0f, 40.0f, 705 },
        { 50, 48000.0f, 50.0f, 2399 },
    };

    for (const auto& c : cases)
    {
        SampleDelay delay (c.maxMs);
        delay.setSampleRate (c.rate);
        delay.reset();
        delay.setDelayMs (c.ms);
        EXPECT_EQ (measuredDelay (delay, 3000), c.expected) << c.ms << " ms at " << c.rate;
    }
}

TEST (SampleDelay, DelayOfZeroReturnsTheInputItself)
{
    SampleDelay delay (16);
    delay.setSampleRate (44100.0f);
    delay.reset();
    for (float x : AudioMeasure::noise (1000))
    {
        double value = x;
        delay.processMono (value);
        // With zero delay the output equals the input exactly; no stored copy is involved.
        ASSERT_EQ (value, (double) x);
    }
}

TEST (SampleDelay, StereoChannelsShareTheDelayAndMonoLeavesTheRightLineAlone)
{
    SampleDelay delay (16);
    delay.setSampleRate (44100.0f);
    delay.reset();
    // 1 ms at 44100 Hz gives round(44.1) = 44 samples.
    delay.setDelayMs (1.0f);   // 44 samples

    for (int i = 0; i < 44; ++i)
    {
        double left = i == 0 ? 1.0 : 0.0, right = i == 0 ? -1.0 : 0.0;
        delay.processStereo (left, right);
    }
    double left = 0.0, right = 0.0;
    // An impulse sent at step 0 comes out on step 44, the 45th call, on both channels.
    delay.processStereo (left, right);
    EXPECT_EQ (left, 1.0);
    EXPECT_EQ (right, -1.0);

    // Mono writes only the left line: the right line still holds zeros.
    for (int i = 0; i < 44; ++i)
    {
        double value = 0.5;
        delay.processMono (value);
    }
    left = 0.0;
    right = 0.0;
    // After 44 mono calls the left line returns 0.5, while the right output is 0.
    delay.processStereo (left, right);
    EXPECT_EQ (left, 0.5);
    EXPECT_EQ (right, 0.0);
}

TEST (SampleDelay, NewRateKeepsWritePositionAndDelayInsideTheNewLine)
{
    SampleDelay delay (16);
    // 16 ms at 96 kHz gives 1536 samples. After 1500 writes the write position lies far beyond the
    // 128-sample line that 8000 Hz gives.
    delay.setSampleRate (96000.0f);   // 1536 samples
    delay.reset();
    delay.setDelayMs (15.0f);
    for (int i = 0; i < 1500; ++i)
    {
        double value = 0.1;
        delay.processMono (value);
    }

    delay.setSampleRate (8000.0f);    // 128 samples
    EXPECT_EQ (delay.getBufferLength(), 128);
    EXPECT_LT (delay.getWriteIndex(), delay.getBufferLength());
    // 15 ms at 8000 Hz is 120 samples, which is below the cap of 127.
    EXPECT_EQ (delay.getDelaySamples(), 120);
    EXPECT_EQ (measuredDelay (delay, 400), 120);
}

TEST (SampleDelay, RefusedRatesPassAudioUnchanged)
{
    // 4000 Hz is refused as well as zero, negative, NaN and infinity. The line stays at length 0,
    // and both channels pass unchanged.
    for (float rate : { 0.0f, -44100.0f, 4000.0f, std::nanf (""), INFINITY })
    {
        SampleDelay delay (4000);
        delay.setSampleRate (rate);
        delay.reset();
        delay.setDelayMs (100.0f);
        EXPECT_EQ (delay.getBufferLength(), 0) << rate;
        double value = 0.25, right = -0.25;
        delay.processMono (value);
        delay.processStereo (value, right);
        EXPECT_EQ (value, 0.25);
        EXPECT_EQ (right, -0.25);
    }
}
