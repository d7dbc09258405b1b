#pragma once

#include "dsp/CommonBase.h"

/** A gain that moves linearly to each new target over a fixed number of
    samples (about 43 to 46 ms at any rate), applied per sample in double.

    The first `startRamp` after construction or `reset` jumps straight to the
    target: right after a reset there is no earlier level to glide from, and a
    fade-in from silence would be heard as a swell. */
class SmoothVolume : public CommonBase
{
public:
    SmoothVolume() = default;
    ~SmoothVolume() override = default;

    /** Stores the rate and picks the ramp length for its band. */
    void setSampleRate (float newSampleRate) override;

    /** Re-arms the first-ramp jump and silences until the next `startRamp`;
        the target stays. */
    void reset() override { resetRamp(); }
    void resetRamp() noexcept;

    void setTargetGain (float gain) noexcept { targetGain = (double) gain; }
    void startRamp() noexcept;
    void jumpToTarget() noexcept;

    void processMono (double& sample) override
    {
        stepRamp();
        sample *= currentGain;
    }

    void processStereo (double& left, double& right) override
    {
        stepRamp();
        left *= currentGain;
        right *= currentGain;
    }

    double getCurrentGain() const noexcept { return currentGain; }
    double getTargetGain() const noexcept  { return targetGain; }
    int getRampLength() const noexcept     { return rampLength; }
    bool isRamping() const noexcept        { return rampStep < rampLength; }

    /** Ramp length in samples for a rate: 1024 below 34050 Hz, 2048 below
        68000 Hz, 4096 below 136000 Hz, else (also for NaN) 8192. */
    static int rampLengthForRate (float rate) noexcept;

private:
    void stepRamp() noexcept
    {
        if (rampStep >= rampLength)
            return;

        ++rampStep;
        currentGain = rampStep >= rampLength ? targetGain : currentGain + gainIncrement;
    }

    double currentGain = 0.0;
    double targetGain = 0.0;
    double gainIncrement = 0.0;
    int rampStep = 0;
    bool firstRamp = true;
    int rampLength = 2048;
    double rampLengthAsDouble = 2048.0;
};
