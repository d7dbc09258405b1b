#pragma once

#include "dsp/ModuleBase.h"

/** Second-order filter with the cookbook responses, computed and run in
    double precision in direct form I, with separate histories for a left
    (or mono) and a right channel.

    Settings are only stored by the setters; `update` computes the
    coefficients. A new filter, or one after `resetSmoothing`, passes its input
    through unchanged until the first `update`. */
class BiquadFilter : public ModuleBase
{
public:
    /** Response types; any other value gives a pass-through filter. */
    enum FilterType : int
    {
        lowPass = 0,
        highPass = 1,
        bandPass = 2,   // constant 0 dB peak gain
        notch = 3,
        peaking = 4,
        lowShelf = 5,
        highShelf = 6
    };

    struct Coefficients
    {
        double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;
    };

    static constexpr float minGainDb = -20.0f;
    static constexpr float maxGainDb = 20.0f;

    /** Frequencies are held below this fraction of the rate, where the
        formulas stay stable (a fixed 17 kHz filter at 32 kHz would not). */
    static constexpr double maxFrequencyRatio = 0.49;

    BiquadFilter();
    ~BiquadFilter() override = default;

    void setup (int filterType, float frequency, float q, float gainDb);
    void setType (int newType)              { filterType = newType; }
    void setFrequency (float newFrequency)  { frequency = newFrequency; }
    void setQ (float newQ)                  { q = newQ; }
    void setGain (float newGainDb);

    int getType() const noexcept            { return filterType; }
    float getFrequency() const noexcept     { return frequency; }
    float getQ() const noexcept             { return q; }
    float getGain() const noexcept          { return gainDb; }

    /** Computes the coefficients from the settings and the sample rate. */
    void update() override;

    /** Clears both channels' histories; the coefficients stay. */
    void reset() override;

    /** Returns the coefficients to pass-through; the histories stay. */
    void resetSmoothing() override;

    void processMono (double& sample) override
    {
        sample = runChannel (channel0, coefficients, sample);
    }

    void processStereo (double& left, double& right) override
    {
        left = runChannel (channel0, coefficients, left);
        right = runChannel (channel1, coefficients, right);
    }

    /** The coefficients `update` last computed (normalised by a0). */
    const Coefficients& getCoefficients() const noexcept { return coefficients; }

    /** The cookbook coefficients for one setting, normalised by a0. Invalid
        settings (rate or Q not positive, non-finite values) give pass-through. */
    static Coefficients computeCoefficients (int filterType, double frequency, double q,
                                             double gainDb, double sampleRate);

protected:
    struct History
    {
        double y1 = 0.0, y2 = 0.0, x1 = 0.0, x2 = 0.0;
    };

    static double runChannel (History& h, const Coefficients& c, double x) noexcept
    {
        const double y = c.b0 * x + c.b1 * h.x1 + c.b2 * h.x2 - c.a1 * h.y1 - c.a2 * h.y2;
        h.x2 = h.x1;
        h.x1 = x;
        h.y2 = h.y1;
        h.y1 = y;
        return y;
    }

    int filterType = lowPass;
    float frequency = 1000.0f;
    float q = 0.707f;
    float gainDb = 0.0f;
    Coefficients coefficients;
    History channel0;
    History channel1;
};
