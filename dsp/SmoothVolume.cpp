#include "dsp/SmoothVolume.h"

int SmoothVolume::rampLengthForRate (float rate) noexcept
{
    // Doubling the length with each doubling of the rate keeps the ramp near
    // 45 ms everywhere; a NaN fails every comparison and takes the longest.
    if (rate < 34050.0f)
        return 1024;
    if (rate < 68000.0f)
        return 2048;
    if (rate < 136000.0f)
        return 4096;
    return 8192;
}

void SmoothVolume::setSampleRate (float newSampleRate)
{
    sampleRate = newSampleRate;
    rampLength = rampLengthForRate (newSampleRate);
    rampLengthAsDouble = (double) rampLength;
}

void SmoothVolume::resetRamp() noexcept
{
    firstRamp = true;
    rampStep = 0;
    currentGain = 0.0;
    gainIncrement = 0.0;
}

void SmoothVolume::startRamp() noexcept
{
    if (firstRamp)
    {
        currentGain = targetGain;
        firstRamp = false;
    }

    gainIncrement = (1.0 / rampLengthAsDouble) * (targetGain - currentGain);
    rampStep = 0;
}

void SmoothVolume::jumpToTarget() noexcept
{
    rampStep = rampLength;
    currentGain = targetGain;
    gainIncrement = 0.0;
}
