#pragma once

#include "dsp/BiquadFilter.h"

/** A BiquadFilter that glides to new settings over a set time, so a setting
    can change while audio runs without a click.

    `update` computes new targets but nothing audible changes until the owner's
    next `startRamp` (called once at the start of every block). The first
    `update` after construction or `resetSmoothing` is heard at once: a filter
    that has just been prepared has no earlier sound to glide from. A glide
    lands exactly on the target coefficients after `rampLength` samples, and a
    setting sent again unchanged leaves the output identical to the bit.

    The glide moves the settings, not the coefficients. A straight line between
    two sets of direct-form coefficients passes through filters that are
    nothing like either end: between a 20 kHz and a 100 Hz low-pass lie sharply
    resonant peaks that sweep through the signal and give bursts far above both
    steady levels. Along a sweep of the settings every filter is a true
    cookbook response (a low-pass stays a non-resonant low-pass); the
    coefficients are recomputed every `sweepSegmentLength` samples and blended
    linearly in between, and the gain moves along a straight line in dB.

    What holds at every rate:
    - The sweep runs between the frequencies the filter really has: a setting
      above `maxFrequencyRatio` of the rate (the 20 kHz end of a knob at 8 to
      32 kHz) sounds as that limit, so the sweep ends there instead of spending
      part of its time on settings that all sound the same.
    - Frequency and Q travel along logarithmic lines in the bilinear
      transform's own frequency scale, tan (pi f / rate), rather than in Hz.
      It reads like octaves well below the Nyquist frequency and stretches the
      last stretch below it, where a few Hz move the filter's poles a long way:
      in Hz a sweep to 20 kHz at 44.1 kHz, or to the limit at 8 kHz, crosses
      that stretch in a handful of samples.
    - A glide that reaches into the top of the band (`stateVariableFraction` of
      the rate and above) runs in state-variable form rather than direct form.
      There the low-pass poles sit close to z = -1, where direct form's
      feedback of its own past outputs amplifies any mismatch between them and
      the moving filter (+10 dB bursts on a jump to the limit at 8 kHz, at any
      path or recompute rate); the state-variable form's integrator states
      stay meaningful as the frequency moves. Glides lower down stay in direct
      form, which carries a far-stopband tone more quietly than the
      state-variable one. The switch at each end is exact: the direct-form
      histories are the last two inputs and outputs, kept up during the glide,
      and the state-variable glide holds its target for its last two samples,
      so handing back to direct form continues the same filter.

    A change of type or sample rate has no settings line to follow; it moves
    the coefficients along a straight line. */
class BiquadFilterRT : public BiquadFilter
{
public:
    /** Samples between two recomputations of the coefficients during a
        glide; closer neighbours blend without resonance, and 16 keeps the
        transcendental functions to one set per 16 samples. */
    static constexpr int sweepSegmentLength = 16;

    /** Fraction of the rate from which a glide runs in state-variable form. */
    static constexpr double stateVariableFraction = 0.3;

    BiquadFilterRT();
    ~BiquadFilterRT() override = default;

    /** Stores the rate and sets the ramp to round (rate * ms / 1000) samples,
        at least one. */
    void setRampTime (float newSampleRate, float milliseconds);

    void update() override;
    void reset() override;
    void resetSmoothing() override;

    /** Turns pending targets into a glide starting at the next sample. */
    void startRamp();

    void processMono (double& sample) override
    {
        if (stepRamp())
            sample = runStateVariable (variable0, channel0, sample);
        else
            sample = runChannel (channel0, live, sample);
    }

    void processStereo (double& left, double& right) override
    {
        if (stepRamp())
        {
            left = runStateVariable (variable0, channel0, left);
            right = runStateVariable (variable1, channel1, right);
        }
        else
        {
            left = runChannel (channel0, live, left);
            right = runChannel (channel1, live, right);
        }
    }

    int getRampLength() const noexcept                      { return rampLength; }
    int getRampStep() const noexcept                        { return rampStep; }
    bool isTargetPending() const noexcept                   { return targetPending; }

    /** The filter the glide runs at this moment, as direct-form coefficients. */
    Coefficients getLiveCoefficients() const noexcept;
    const Coefficients& getTargetCoefficients() const noexcept { return coefficients; }

    /** Whether the glide in progress runs in state-variable form. */
    bool isGlidingInStateVariableForm() const noexcept      { return stateVariable && rampStep < rampLength; }

private:
    /** What a set of coefficients was computed from. */
    struct Setting
    {
        bool known = false;
        int type = lowPass;
        double frequency = 0.0, q = 0.0, gainDb = 0.0, rate = 0.0;
    };

    /** A biquad as a trapezoidal state-variable filter: the warped frequency
        g, the damping k, and the mix of input, band and low outputs. */
    struct Variable
    {
        double g = 0.0, k = 0.0, m0 = 1.0, m1 = 0.0, m2 = 0.0;
    };

    /** The per-sample factors of a Variable. */
    struct VariableTick
    {
        double a1 = 0.0, a2 = 0.0, a3 = 0.0, m0 = 1.0, m1 = 0.0, m2 = 0.0;
    };

    struct VariableState
    {
        double ic1 = 0.0, ic2 = 0.0;
    };

    /** Advances the glide by one sample; true while it runs in state-variable form. */
    bool stepRamp() noexcept
    {
        if (rampStep >= rampLength)
            return false;

        ++rampStep;
        if (rampStep >= rampLength)
        {
            // Land exactly on the targets rather than on the sum of increments.
            live = coefficients;
            return false;
        }

        if (rampStep == segmentEnd)
        {
            if (stateVariable)
                variableLive = variableSegmentEnd;
            else
                live = segmentEndCoefficients;
            beginSegment();
        }
        else
        {
            const double step = (double) (rampStep - segmentStart);
            if (stateVariable)
            {
                variableLive.g = variableStart.g + step * variableIncrement.g;
                variableLive.k = variableStart.k + step * variableIncrement.k;
                variableLive.m0 = variableStart.m0 + step * variableIncrement.m0;
                variableLive.m1 = variableStart.m1 + step * variableIncrement.m1;
                variableLive.m2 = variableStart.m2 + step * variableIncrement.m2;
            }
            else
            {
                live.b0 = start.b0 + step * increment.b0;
                live.b1 = start.b1 + step * increment.b1;
                live.b2 = start.b2 + step * increment.b2;
                live.a1 = start.a1 + step * increment.a1;
                live.a2 = start.a2 + step * increment.a2;
            }
        }

        if (! stateVariable)
            return false;

        tick = tickOf (variableLive);
        return true;
    }

    static VariableTick tickOf (const Variable& v) noexcept
    {
        VariableTick t;
        t.a1 = 1.0 / (1.0 + v.g * (v.g + v.k));
        t.a2 = v.g * t.a1;
        t.a3 = v.g * t.a2;
        t.m0 = v.m0;
        t.m1 = v.m1;
        t.m2 = v.m2;
        return t;
    }

    /** One sample through the state-variable form; the direct-form history
        follows, so direct form can take over at any sample. */
    double runStateVariable (VariableState& s, History& h, double x) const noexcept
    {
        const double v3 = x - s.ic2;
        const double v1 = tick.a1 * s.ic1 + tick.a2 * v3;
        const double v2 = s.ic2 + tick.a2 * s.ic1 + tick.a3 * v3;
        s.ic1 = 2.0 * v1 - s.ic1;
        s.ic2 = 2.0 * v2 - s.ic2;
        const double y = tick.m0 * x + tick.m1 * v1 + tick.m2 * v2;
        h.x2 = h.x1;
        h.x1 = x;
        h.y2 = h.y1;
        h.y1 = y;
        return y;
    }

    /** Starts the stretch from the live filter at `rampStep` to the next
        point of the glide. */
    void beginSegment() noexcept;

    Setting currentSetting() const noexcept;
    Setting settingAlongSweep (int step) const noexcept;
    bool canSweep (const Setting& from, const Setting& to) const noexcept;
    bool startStateVariable (const Coefficients& from, const Coefficients& to) noexcept;

    static bool toVariable (const Coefficients& c, Variable& v) noexcept;
    static Coefficients toCoefficients (const Variable& v) noexcept;
    static bool stateFromHistory (const VariableTick& t, const History& h, VariableState& s) noexcept;
    static bool sameHistory (const History& a, const History& b) noexcept;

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
    double logWarpedRatio = 0.0, logQRatio = 0.0, warpedFrom = 0.0;
    bool sweeping = false;
    int sweepLength = 2205;
    int segmentStart = 0;
    int segmentEnd = 0;
    Coefficients segmentEndCoefficients;

    // The state-variable form of a glide near the top of the band.
    bool stateVariable = false;
    Variable variableLive, variableStart, variableSegmentEnd;
    Variable variableIncrement { 0.0, 0.0, 0.0, 0.0, 0.0 };
    VariableTick tick;
    VariableState variable0, variable1;
    // An update freezes a state-variable glide; the next one resumes from the
    // frozen state if no sample ran in between (the histories are unchanged).
    bool canResume = false;
    History resumeHistory0, resumeHistory1;
};
