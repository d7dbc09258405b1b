#pragma once

#include "dsp/BiquadFilter.h"

/** A BiquadFilter whose coefficients move linearly to new targets over a set
    time, so a setting can change while audio runs without a click.

    `update` computes new targets but nothing audible changes until the owner's
    next `startRamp` (called once at the start of every block). The first
    `update` after construction or `resetSmoothing` is heard at once: a filter
    that has just been prepared has no earlier sound to glide from. */
class BiquadFilterRT : public BiquadFilter
{
public:
    BiquadFilterRT();
    ~BiquadFilterRT() override = default;

    /** Stores the rate and sets the ramp to round (rate * ms / 1000) samples,
        at least one. */
    void setRampTime (float newSampleRate, float milliseconds);

    void update() override;
    void resetSmoothing() override;

    /** Turns pending targets into a ramp starting at the next sample. */
    void startRamp();

    void processMono (double& sample) override
    {
        stepRamp();
        sample = runChannel (channel0, live, sample);
    }

    void processStereo (double& left, double& right) override
    {
        stepRamp();
        left = runChannel (channel0, live, left);
        right = runChannel (channel1, live, right);
    }

    int getRampLength() const noexcept                      { return rampLength; }
    int getRampStep() const noexcept                        { return rampStep; }
    bool isTargetPending() const noexcept                   { return targetPending; }
    const Coefficients& getLiveCoefficients() const noexcept { return live; }
    const Coefficients& getTargetCoefficients() const noexcept { return coefficients; }

private:
    void stepRamp() noexcept
    {
        if (rampStep >= rampLength)
            return;

        ++rampStep;
        if (rampStep >= rampLength)
        {
            // Land exactly on the targets rather than on the sum of increments.
            live = coefficients;
            return;
        }

        const double step = (double) rampStep;
        live.b0 = start.b0 + step * increment.b0;
        live.b1 = start.b1 + step * increment.b1;
        live.b2 = start.b2 + step * increment.b2;
        live.a1 = start.a1 + step * increment.a1;
        live.a2 = start.a2 + step * increment.a2;
    }

    Coefficients live;
    Coefficients start;
    Coefficients increment { 0.0, 0.0, 0.0, 0.0, 0.0 };
    int rampStep = 0;
    bool firstUpdate = true;
    int rampLength = 2205;
    bool targetPending = false;
    double rampLengthInverse = 1.0 / 2205.0;
};
