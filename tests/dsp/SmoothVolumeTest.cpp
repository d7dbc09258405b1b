/*
 * Tests a gain smoother that moves a per-sample gain toward a target, in a per-sample form and a
 * block form. Setting the sample rate picks a power-of-two ramp length. setTargetGain only records
 * a target, and startRamp begins a linear ramp from the gain reached so far. The first ramp after
 * construction or reset instead jumps straight to the target. appliedGains drives processMono with
 * unit samples, so the values it collects are the gains themselves.
 */
#include <gtest/gtest.h>

#include "dsp/SmoothVolume.h"
#include "dsp/SmoothVolumeFx.h"

#include <cmath>
#include <vector>

namespace
{
// Gain applied to each of `count` unit samples.
std::vector<double> appliedGains (SmoothVolume& smoother, int count)
{
    std::vector<double> gains;
    for (int i = 0; i < count; ++i)
    {
        // A unit input makes the processed value equal to the gain applied at that sample.
        double x = 1.0;
        smoother.processMono (x);
        gains.push_back (x);
    }
    return gains;
}
} // namespace

TEST (SmoothVolume, RampLengthDoublesPerRateBand)
{
    struct Case { float rate; int length; };
    // The band edges fall at 34050 and 68000 Hz, as the 34049.99 row shows. Rates of 136000 Hz and
    // above, and NaN, give the longest ramp, 8192.
    const Case cases[] = {
        { 22050.0f, 1024 }, { 32000.0f, 1024 }, { 34049.99f, 1024 },
        { 34050.0f, 2048 }, { 44100.0f, 2048 }, { 48000.0f, 2048 }, { 67999.0f, 2048 },
        { 68000.0f, 4096 }, { 96000.0f, 4096 },
        { 136000.0f, 8192 }, { 192000.0f, 8192 }, { std::nanf (""), 8192 },
    };
    for (const auto& c : cases)
    {
        SmoothVolume smoother;
        smoother.setSampleRate (c.rate);
        EXPECT_EQ (smoother.getRampLength(), c.length) << c.rate;
        // The block form must pick the same length as the per-sample form for every rate.
        SmoothVolumeFx block;
        block.setSampleRate (c.rate);
        EXPECT_EQ (block.getRampLength(), c.length) << c.rate;
    }
}

TEST (SmoothVolume, NewSmootherWithoutStartRampIsSilentUntilItsRampEnds)
{
    // With no setSampleRate the ramp is 2048 samples long. Without startRamp the output stays 0
    // until the ramp's last sample, index 2047, where it reaches the target.
    SmoothVolume smoother;
    smoother.setTargetGain (0.7f);
    const auto gains = appliedGains (smoother, 2050);
    for (int i = 0; i < 2047; ++i)
        ASSERT_EQ (gains[(size_t) i], 0.0) << i;
    EXPECT_EQ (gains[2047], (double) 0.7f);
    EXPECT_EQ (gains[2048], (double) 0.7f);
}

TEST (SmoothVolume, FirstRampAfterResetJumpsToTarget)
{
    SmoothVolume smoother;
    smoother.setTargetGain (0.3f);
    smoother.startRamp();
    // The first ramp jumps to 0.3, so these samples only move the smoother out of its fresh state.
    appliedGains (smoother, 100);

    // reset restores the jump, so the next startRamp lands on 1.0 at the first sample.
    smoother.reset();
    smoother.setTargetGain (1.0f);
    smoother.startRamp();
    EXPECT_EQ (appliedGains (smoother, 1)[0], 1.0);
}

TEST (SmoothVolume, LaterRampIsLinearAndLandsExactlyOnTarget)
{
    SmoothVolume smoother;
    smoother.setSampleRate (32000.0f);
    // The first startRamp jumps to 0. The second ramps from 0 to 1 over 1024 samples, the length
    // at 32 kHz.
    smoother.setTargetGain (0.0f);
    smoother.startRamp();
    smoother.setTargetGain (1.0f);
    smoother.startRamp();

    const auto gains = appliedGains (smoother, 1100);
    // Index k-1 holds gain k/1024, so index 511 holds 0.5. Index 1023 must be exactly 1.0 and stay
    // there.
    for (int k = 1; k <= 1023; ++k)
        ASSERT_NEAR (gains[(size_t) k - 1], k / 1024.0, 1e-12) << k;
    EXPECT_EQ (gains[1023], 1.0);
    EXPECT_EQ (gains[1099], 1.0);
}

TEST (SmoothVolume, RestartMidRampContinuesFromReachedGainOverAFullRamp)
{
    SmoothVolume smoother;   // 2048 samples
    smoother.setTargetGain (0.0f);
    smoother.startRamp();
    smoother.setTargetGain (1.0f);
    smoother.startRamp();
    // 1024 of 2048 steps from 0 toward 1 reach 0.5.
    const double reached = appliedGains (smoother, 1024).back();
    EXPECT_NEAR (reached, 0.5, 1e-12);

    smoother.setTargetGain (0.0f);
    smoother.startRamp();
    const auto gains = appliedGains (smoother, 2048);
    // The new ramp starts from 0.5 and falls 0.5/2048 per sample. That puts index 1023 at 0.25 and
    // index 2047 at exactly 0.
    EXPECT_NEAR (gains[0], 0.5 - 0.5 / 2048.0, 1e-12) << "no jump back to the old start";
    EXPECT_NEAR (gains[1023], 0.25, 1e-9);
    EXPECT_EQ (gains[2047], 0.0);

    // No step may exceed one step of a full 0-to-1 ramp, 1/2048.
    double largestStep = 0.0;
    for (size_t i = 1; i < gains.size(); ++i)
        largestStep = std::max (largestStep, std::abs (gains[i] - gains[i - 1]));
    EXPECT_LT (largestStep, 1.0 / 2048.0 + 1e-12);
}

TEST (SmoothVolume, StereoFrameTakesOneStepForBothChannels)
{
    SmoothVolume smoother;
    smoother.setSampleRate (32000.0f);
    smoother.setTargetGain (0.0f);
    smoother.startRamp();
    smoother.setTargetGain (1.0f);
    smoother.startRamp();

    // Each processStereo call advances the ramp once. Call k scales both channels by k/1024, so
    // the right channel gets -2k/1024.
    for (int k = 1; k <= 10; ++k)
    {
        double left = 1.0, right = -2.0;
        smoother.processStereo (left, right);
        EXPECT_NEAR (left, k / 1024.0, 1e-12);
        EXPECT_NEAR (right, -2.0 * k / 1024.0, 1e-12);
    }
}

TEST (SmoothVolumeFx, TargetChangeBetweenBlocksStartsRampAtNextBlock)
{
    SmoothVolumeFx smoother;
    smoother.setSampleRate (32000.0f);   // 1024 samples
    // In the first block the first ramp jumps, so every sample is already 0.5.
    smoother.setTargetGain (0.5f);

    std::vector<float> block (256, 1.0f);
    smoother.processMono (block.data(), (int) block.size());
    EXPECT_EQ (block.front(), 0.5f) << "first ramp jumps";
    EXPECT_EQ (block.back(), 0.5f);

    // The new target takes effect at the next block and ramps from 0.5 over 1024 samples. left[k]
    // is 0.5 + 0.5(k+1)/1024, so left[511] is 0.75 and left[1023] is exactly 1.0.
    smoother.setTargetGain (1.0f);
    std::vector<float> left (1024, 1.0f), right (1024, 1.0f);
    smoother.processStereo (left.data(), right.data(), (int) left.size());
    EXPECT_NEAR (left[0], 0.5f + 0.5f / 1024.0f, 1e-6f);
    EXPECT_NEAR (left[511], 0.75f, 1e-4f);
    EXPECT_EQ (left[1023], 1.0f);
    EXPECT_EQ (left, right);
}
