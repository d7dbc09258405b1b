#pragma once

#include "dsp/BiquadFilter.h"

/** A BiquadFilter that glides to new settings over a set time, so a setting
    can change while audio runs without a click.

    `update` computes new targets but nothing audible changes until the owner's
    next `startRamp` (called once at the start of every block). The first
    `update` after construction or `resetSmoothing` is heard at once: a filter
    that has just been prepared has no earlier sound to glide from.

    The glide moves the settings, not the coefficients: the frequency and Q
    travel along a logarithmic line and the gain along a straight line in dB,
    and the coefficients are recomputed every `sweepSegmentLength` samples and
    blended linearly in between. A straight line between two sets of
    direct-form coefficients passes through filters that are nothing like
    either end: between a 20 kHz and a 100 Hz low-pass lie sharply resonant
    peaks that sweep through the signal and give bursts far above both steady
    levels. Every filter along a sweep of the settings is a true cookbook
    response (a low-pass stays a non-resonant low-pass), and the direct-form
    histories stay meaningful as it moves, so the output moves smoothly from
    the old level to the new one. Running the old and the new filter side by
    side and crossfading was the other candidate; it was not chosen because
    the new filter must start from a history it never had (empty histories
    give a switch-on transient, the old filter's outputs ring at the new
    cutoff) and it costs a second filter for the whole glide.

    A change of type or sample rate has no settings line to follow; it moves
    the coefficients along a straight line as before. */
class BiquadFilterRT : public BiquadFilter
{
public:
    /** Samples between two recomputations of the coefficients during a
        glide; closer neighbours blend without resonance, and 16 keeps the
        transcendental functions to one set per 16 samples. */
    static constexpr int sweepSegmentLength = 16;

    BiquadFilterRT();
    ~BiquadFilterRT() override = default;

    /** Stores the rate and sets the ramp to round (rate * ms / 1000) samples,
        at least one. */
    void setRampTime (float newSampleRate, float milliseconds);

    void update() override;
    void resetSmoothing() override;

    /** Turns pending targets into a glide starting at the next sample. */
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
    /** What a set of coefficients was computed from. */
    struct Setting
    {
        bool known = false;
        int type = lowPass;
        double frequency = 0.0, q = 0.0, gainDb = 0.0, rate = 0.0;
    };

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

        if (rampStep == segmentEnd)
        {
            live = segmentEndCoefficients;
            beginSegment();
            return;
        }

        const double step = (double) (rampStep - segmentStart);
        live.b0 = start.b0 + step * increment.b0;
        live.b1 = start.b1 + step * increment.b1;
        live.b2 = start.b2 + step * increment.b2;
        live.a1 = start.a1 + step * increment.a1;
        live.a2 = start.a2 + step * increment.a2;
    }

    /** Starts the stretch from the live coefficients at `rampStep` to the
        next point of the glide. */
    void beginSegment() noexcept;

    Setting currentSetting() const noexcept;
    Setting settingAlongSweep (int step) const noexcept;
    bool canSweep (const Setting& from, const Setting& to) const noexcept;

    Coefficients live;
    Coefficients start;
    Coefficients increment { 0.0, 0.0, 0.0, 0.0, 0.0 };
    int rampStep = 0;
    bool firstUpdate = true;
    int rampLength = 2205;
    bool targetPending = false;
    double rampLengthInverse = 1.0 / 2205.0;

    // Where the live coefficients stand and where `update` last aimed, as
    // settings; the start of the current glide, whether it follows the
    // settings or the straight coefficient line, and the stretch in progress.
    Setting liveSetting, targetSetting, sweepFrom;
    double logFrequencyRatio = 0.0, logQRatio = 0.0;
    bool sweeping = false;
    int segmentStart = 0;
    int segmentEnd = 0;
    Coefficients segmentEndCoefficients;
};
