/*
 * Settings are stored unchecked by the setters and become coefficients only in update, which
 * passes them to computeCoefficients. That static function builds cookbook biquad coefficients,
 * normalised by a0, or returns pass-through (b0 = 1, all others 0) for invalid settings. A new
 * filter has cleared histories and pass-through coefficients.
 */
#include "dsp/BiquadFilter.h"

#include <algorithm>
#include <cmath>

BiquadFilter::BiquadFilter()
{
    moduleName = "Biquad Filter";
    sampleRate = 44100.0f;
    // Qualified so these calls name this class's own reset and resetSmoothing explicitly.
    BiquadFilter::reset();
    BiquadFilter::resetSmoothing();
}

void BiquadFilter::setup (int newType, float newFrequency, float newQ, float newGainDb)
{
    filterType = newType;
    frequency = newFrequency;
    q = newQ;
    setGain (newGainDb);
}

void BiquadFilter::setGain (float newGainDb)
{
    // Only the gain is clamped on entry, to ±20 dB (30 becomes 20); frequency and Q are checked
    // only when coefficients are computed.
    gainDb = std::clamp (newGainDb, minGainDb, maxGainDb);
}

void BiquadFilter::update()
{
    coefficients = computeCoefficients (filterType, frequency, q, gainDb, sampleRate);
}

void BiquadFilter::reset()
{
    channel0 = {};
    channel1 = {};
}

void BiquadFilter::resetSmoothing()
{
    coefficients = {};
}

BiquadFilter::Coefficients BiquadFilter::computeCoefficients (int type, double freq, double qValue,
                                                              double gain, double rate)
{
    const bool valid = std::isfinite (rate) && rate > 0.0 && std::isfinite (qValue) && qValue > 0.0
                       && std::isfinite (freq) && std::isfinite (gain);
    // Any type outside lowPass..highShelf, or a non-finite value, or a rate or Q at or below zero,
    // gives default Coefficients, so the filter passes its input through.
    if (! valid || type < lowPass || type > highShelf)
        return {};

    constexpr double twoPi = 6.283185307179586;
    // Example: 20 kHz at 32 kHz becomes 0.49 × 32000 = 15680 Hz.
    freq = std::min (freq, maxFrequencyRatio * rate);

    // Dividing by 40 gives the square root of the linear gain; 0 dB gives A = 1, so peaking's
    // numerator equals its denominator and passes through.
    const double A = std::pow (10.0, gain / 40.0);
    const double w0 = freq * twoPi / rate;
    const double s = std::sin (w0);
    const double c = std::cos (w0);
    const double alpha = s / (2.0 * qValue);
    // Equals 2·√A·alpha, since alpha is s / (2Q); only the shelves use it.
    const double twoSqrtAAlpha = std::sqrt (A) / qValue * s;

    double b0 = 1.0, b1 = 0.0, b2 = 0.0, a0 = 1.0, a1 = 0.0, a2 = 0.0;

    switch (type)
    {
        case lowPass:
            b0 = (1.0 - c) / 2.0;  b1 = 1.0 - c;       b2 = (1.0 - c) / 2.0;
            a0 = 1.0 + alpha;      a1 = -2.0 * c;      a2 = 1.0 - alpha;
            break;
        case highPass:
            b0 = (1.0 + c) / 2.0;  b1 = -(1.0 + c);    b2 = (1.0 + c) / 2.0;
            a0 = 1.0 + alpha;      a1 = -2.0 * c;      a2 = 1.0 - alpha;
            break;
        case bandPass:
            b0 = alpha;            b1 = 0.0;           b2 = -alpha;
            a0 = 1.0 + alpha;      a1 = -2.0 * c;      a2 = 1.0 - alpha;
            break;
        case notch:
            b0 = 1.0;              b1 = -2.0 * c;      b2 = 1.0;
            a0 = 1.0 + alpha;      a1 = -2.0 * c;      a2 = 1.0 - alpha;
            break;
        case peaking:
            b0 = 1.0 + alpha * A;  b1 = -2.0 * c;      b2 = 1.0 - alpha * A;
            a0 = 1.0 + alpha / A;  a1 = -2.0 * c;      a2 = 1.0 - alpha / A;
            break;
        case lowShelf:
            b0 = A * ((A + 1.0) - (A - 1.0) * c + twoSqrtAAlpha);
            b1 = 2.0 * A * ((A - 1.0) - (A + 1.0) * c);
            b2 = A * ((A + 1.0) - (A - 1.0) * c - twoSqrtAAlpha);
            a0 = (A + 1.0) + (A - 1.0) * c + twoSqrtAAlpha;
            a1 = -2.0 * ((A - 1.0) + (A + 1.0) * c);
            a2 = (A + 1.0) + (A - 1.0) * c - twoSqrtAAlpha;
            break;
        case highShelf:
            b0 = A * ((A + 1.0) + (A - 1.0) * c + twoSqrtAAlpha);
            b1 = -2.0 * A * ((A - 1.0) + (A + 1.0) * c);
            b2 = A * ((A + 1.0) + (A - 1.0) * c - twoSqrtAAlpha);
            a0 = (A + 1.0) - (A - 1.0) * c + twoSqrtAAlpha;
            a1 = 2.0 * ((A - 1.0) - (A + 1.0) * c);
            a2 = (A + 1.0) - (A - 1.0) * c - twoSqrtAAlpha;
            break;
        default:
            break;
    }

    // Dividing by a0 leaves it implicitly 1, in the struct's b0, b1, b2, a1, a2 order.
    return { b0 / a0, b1 / a0, b2 / a0, a1 / a0, a2 / a0 };
}
