/*
 * Applies a gain to float blocks and moves it linearly to each new target over rampLength samples.
 * Each processMono or processStereo call first compares the target with appliedTarget, the last
 * target a ramp was started for. On a change it calls update, which computes the per-sample
 * increment, and stepRamp then advances the gain once per frame. The first update after
 * construction or resetSmoothing jumps straight to the target. A target set during a block takes
 * effect at the next block.
 */
#include "dsp/SmoothVolumeFx.h"

#include "dsp/SmoothVolume.h"

SmoothVolumeFx::SmoothVolumeFx()
{
    // 44100 Hz falls in the 2048-sample band, so this matches rampLength's default.
    sampleRate = 44100.0f;
    SmoothVolumeFx::reset();
    SmoothVolumeFx::resetSmoothing();
}

void SmoothVolumeFx::setSampleRate (float newSampleRate)
{
    sampleRate = newSampleRate;
    rampLength = SmoothVolume::rampLengthForRate (newSampleRate);
}

void SmoothVolumeFx::resetAll()
{
    reset();
    resetSmoothing();
}

void SmoothVolumeFx::resetSmoothing()
{
    firstRamp = true;
    rampStep = 0;
    currentGain = 0.0f;
    gainIncrement = 0.0f;
}

void SmoothVolumeFx::update()
{
    if (firstRamp)
    {
        currentGain = targetGain;
        firstRamp = false;
    }

    rampStep = 0;
    // For example, from 0 to 1 over 2048 samples, each step adds 1/2048.
    gainIncrement = (1.0f / (float) rampLength) * (targetGain - currentGain);
}

void SmoothVolumeFx::jumpToTarget() noexcept
{
    // Recording the target here keeps the next block from starting a ramp towards it.
    appliedTarget = targetGain;
    currentGain = targetGain;
    // The cast loses nothing, because the longest ramp length, 8192, fits in int16_t.
    rampStep = (std::int16_t) rampLength;
    gainIncrement = 0.0f;
}

void SmoothVolumeFx::startRampIfTargetChanged() noexcept
{
    // NaN compares unequal to everything, so a NaN on either side also starts
    // a ramp, as a changed target would.
    if (appliedTarget != targetGain)
    {
        update();
        appliedTarget = targetGain;
    }
}

float SmoothVolumeFx::stepRamp() noexcept
{
    if (rampStep < rampLength)
    {
        ++rampStep;
        // The last step sets the target exactly, so rounding in the summed increments leaves no
        // residue.
        currentGain = rampStep >= rampLength ? targetGain : currentGain + gainIncrement;
    }
    return currentGain;
}

void SmoothVolumeFx::processMono (float* samples, int numSamples)
{
    startRampIfTargetChanged();
    for (int i = 0; i < numSamples; ++i)
        samples[i] *= stepRamp();
}

void SmoothVolumeFx::processStereo (float* left, float* right, int numSamples)
{
    startRampIfTargetChanged();
    for (int i = 0; i < numSamples; ++i)
    {
        const float gain = stepRamp();
        left[i] *= gain;
        right[i] *= gain;
    }
}
