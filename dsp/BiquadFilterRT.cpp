#include "dsp/BiquadFilterRT.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double pi = 3.141592653589793;

bool sameCoefficients (const BiquadFilter::Coefficients& a, const BiquadFilter::Coefficients& b) noexcept
{
    return a.b0 == b.b0 && a.b1 == b.b1 && a.b2 == b.b2 && a.a1 == b.a1 && a.a2 == b.a2;
}

bool positiveAndFinite (double value) noexcept
{
    return std::isfinite (value) && value > 0.0;
}

/** The bilinear transform's frequency scale: the prewarped analogue frequency. */
double warped (double frequency, double rate) noexcept
{
    return std::tan (pi * frequency / rate);
}
} // namespace

BiquadFilterRT::BiquadFilterRT()
{
    rampLength = 2205;
    rampLengthInverse = 1.0 / (double) rampLength;
    BiquadFilterRT::reset();
    BiquadFilterRT::resetSmoothing();
}

void BiquadFilterRT::setRampTime (float newSampleRate, float milliseconds)
{
    sampleRate = newSampleRate;

    // A ramp needs at least one sample; anything shorter or undefined jumps.
    const float product = newSampleRate * 0.001f * milliseconds;
    rampLength = std::isfinite (product) && product >= 1.0f ? (int) std::lround (product) : 1;
    rampLengthInverse = 1.0 / (double) rampLength;
}

void BiquadFilterRT::update()
{
    // Remember where a glide in progress stands, so the next one starts from
    // there; a finished glide stands at its target.
    if (rampStep < rampLength)
    {
        liveSetting = sweeping ? settingAlongSweep (rampStep) : sweepFrom;

        if (stateVariable)
        {
            // Direct form holds the same filter while frozen; should the next
            // glide start before another sample, the state-variable form
            // simply carries on from its own state.
            live = toCoefficients (variableLive);
            resumeHistory0 = channel0;
            resumeHistory1 = channel1;
            canResume = true;
        }
    }
    else if (! targetPending)
    {
        liveSetting = targetSetting;
    }

    // Freeze wherever the live coefficients stand until the owner's next
    // startRamp, so a ramp always spans whole blocks from a known start.
    rampStep = rampLength;
    targetPending = false;
    BiquadFilter::update();
    targetSetting = currentSetting();
    targetPending = true;

    if (firstUpdate)
    {
        live = coefficients;
        liveSetting = targetSetting;
        firstUpdate = false;
    }
}

void BiquadFilterRT::startRamp()
{
    if (! targetPending)
        return;

    rampStep = 0;

    // An unchanged setting keeps zero increments, so its output stays
    // identical to the bit and costs no recomputation; the live filter then
    // already is the target one. A straight coefficient line leaves no
    // setting to name until it lands.
    const bool unchanged = sameCoefficients (live, coefficients);
    sweeping = ! unchanged && canSweep (liveSetting, targetSetting);
    sweepFrom = unchanged ? targetSetting : (sweeping ? liveSetting : Setting {});

    if (sweeping)
    {
        warpedFrom = warped (sweepFrom.frequency, sweepFrom.rate);
        logWarpedRatio = std::log (warped (targetSetting.frequency, targetSetting.rate) / warpedFrom);
        logQRatio = std::log (targetSetting.q / sweepFrom.q);
    }

    const double top = std::max (sweepFrom.frequency, targetSetting.frequency);
    stateVariable = sweeping && rampLength > 3 && top >= stateVariableFraction * targetSetting.rate
                    && startStateVariable (live, coefficients);
    canResume = false;

    // The state-variable glide arrives two samples early and holds, so the
    // direct form that takes over finds histories made by the target filter.
    sweepLength = stateVariable ? rampLength - 2 : rampLength;

    beginSegment();
    targetPending = false;
}

bool BiquadFilterRT::startStateVariable (const Coefficients& from, const Coefficients& to) noexcept
{
    Variable fromVariable, toVariableForm;
    if (! toVariable (from, fromVariable) || ! toVariable (to, toVariableForm))
        return false;

    const bool resumes = canResume && sameHistory (channel0, resumeHistory0) && sameHistory (channel1, resumeHistory1);
    if (resumes)
        return true;   // variableLive and the states are where the interrupted glide left them

    const auto fromTick = tickOf (fromVariable);
    VariableState state0, state1;
    if (! stateFromHistory (fromTick, channel0, state0) || ! stateFromHistory (fromTick, channel1, state1))
        return false;

    variableLive = fromVariable;
    variable0 = state0;
    variable1 = state1;
    return true;
}

void BiquadFilterRT::beginSegment() noexcept
{
    segmentStart = rampStep;

    if (stateVariable)
    {
        variableStart = variableLive;
        Variable end;
        if (rampStep >= sweepLength)
        {
            segmentEnd = rampLength;
            toVariable (coefficients, end);
        }
        else
        {
            segmentEnd = std::min (rampStep + sweepSegmentLength, sweepLength);
            const auto next = settingAlongSweep (segmentEnd);
            const auto nextCoefficients = segmentEnd < sweepLength
                                              ? computeCoefficients (next.type, next.frequency, next.q, next.gainDb, next.rate)
                                              : coefficients;
            if (! toVariable (nextCoefficients, end))
                end = variableStart;
        }

        variableSegmentEnd = end;
        const double inverse = 1.0 / (double) (segmentEnd - segmentStart);
        variableIncrement.g = (end.g - variableStart.g) * inverse;
        variableIncrement.k = (end.k - variableStart.k) * inverse;
        variableIncrement.m0 = (end.m0 - variableStart.m0) * inverse;
        variableIncrement.m1 = (end.m1 - variableStart.m1) * inverse;
        variableIncrement.m2 = (end.m2 - variableStart.m2) * inverse;
        return;
    }

    start = live;

    segmentEnd = sweeping ? std::min (rampStep + sweepSegmentLength, rampLength) : rampLength;

    if (segmentEnd < rampLength)
    {
        const auto next = settingAlongSweep (segmentEnd);
        segmentEndCoefficients = computeCoefficients (next.type, next.frequency, next.q, next.gainDb, next.rate);
    }
    else
    {
        segmentEndCoefficients = coefficients;
    }

    const double inverse = segmentStart == 0 && segmentEnd == rampLength
                               ? rampLengthInverse
                               : 1.0 / (double) (segmentEnd - segmentStart);
    increment.b0 = (segmentEndCoefficients.b0 - start.b0) * inverse;
    increment.b1 = (segmentEndCoefficients.b1 - start.b1) * inverse;
    increment.b2 = (segmentEndCoefficients.b2 - start.b2) * inverse;
    increment.a1 = (segmentEndCoefficients.a1 - start.a1) * inverse;
    increment.a2 = (segmentEndCoefficients.a2 - start.a2) * inverse;
}

BiquadFilter::Coefficients BiquadFilterRT::getLiveCoefficients() const noexcept
{
    return isGlidingInStateVariableForm() ? toCoefficients (variableLive) : live;
}

BiquadFilterRT::Setting BiquadFilterRT::currentSetting() const noexcept
{
    // The frequency the coefficients really have: the maths holds it below
    // the Nyquist frequency.
    const double rate = sampleRate;
    return { true, filterType, std::min ((double) frequency, maxFrequencyRatio * rate), (double) q, (double) gainDb, rate };
}

BiquadFilterRT::Setting BiquadFilterRT::settingAlongSweep (int step) const noexcept
{
    const double t = std::min (1.0, (double) step / (double) sweepLength);
    auto setting = targetSetting;
    setting.frequency = std::atan (warpedFrom * std::exp (logWarpedRatio * t)) * sweepFrom.rate / pi;
    setting.q = sweepFrom.q * std::exp (logQRatio * t);
    setting.gainDb = sweepFrom.gainDb + (targetSetting.gainDb - sweepFrom.gainDb) * t;
    return setting;
}

bool BiquadFilterRT::canSweep (const Setting& from, const Setting& to) const noexcept
{
    return from.known && to.known && from.type == to.type && from.rate == to.rate
           && positiveAndFinite (from.rate)
           && positiveAndFinite (from.frequency) && positiveAndFinite (to.frequency)
           && positiveAndFinite (from.q) && positiveAndFinite (to.q)
           && std::isfinite (from.gainDb) && std::isfinite (to.gainDb);
}

bool BiquadFilterRT::toVariable (const Coefficients& c, Variable& v) noexcept
{
    // The denominator at z = 1 and z = -1 gives g and the overall scale; the
    // numerator there and its odd part give the mix of the three outputs.
    const double atDc = 1.0 + c.a1 + c.a2;
    const double atNyquist = 1.0 - c.a1 + c.a2;
    if (! positiveAndFinite (atDc) || ! positiveAndFinite (atNyquist))
        return false;

    v.g = std::sqrt (atDc / atNyquist);
    v.k = 2.0 * (1.0 - c.a2) / (atNyquist * v.g);
    v.m0 = (c.b0 - c.b1 + c.b2) / atNyquist;
    v.m2 = (c.b0 + c.b1 + c.b2) / atDc - v.m0;
    v.m1 = ((c.b0 - c.b2) * 4.0 / atNyquist - 2.0 * v.m0 * v.g * v.k) / (2.0 * v.g);
    return positiveAndFinite (v.g) && positiveAndFinite (v.k) && std::isfinite (v.m0)
           && std::isfinite (v.m1) && std::isfinite (v.m2);
}

BiquadFilter::Coefficients BiquadFilterRT::toCoefficients (const Variable& v) noexcept
{
    const double gg = v.g * v.g;
    const double inverse = 1.0 / (1.0 + v.g * v.k + gg);
    return { (v.m0 * (1.0 + v.g * v.k + gg) + v.m1 * v.g + v.m2 * gg) * inverse,
             (2.0 * v.m0 * (gg - 1.0) + 2.0 * v.m2 * gg) * inverse,
             (v.m0 * (1.0 - v.g * v.k + gg) - v.m1 * v.g + v.m2 * gg) * inverse,
             2.0 * (gg - 1.0) * inverse,
             (1.0 - v.g * v.k + gg) * inverse };
}

bool BiquadFilterRT::stateFromHistory (const VariableTick& t, const History& h, VariableState& s) noexcept
{
    // The state-variable form as a state-space system: the state two samples
    // back follows from the two outputs it gave, then runs forward on the two
    // inputs. Unique whenever the output sees both states.
    const double a00 = 2.0 * t.a1 - 1.0, a01 = -2.0 * t.a2;
    const double a10 = 2.0 * t.a2, a11 = 1.0 - 2.0 * t.a3;
    const double bIn0 = 2.0 * t.a2, bIn1 = 2.0 * t.a3;
    const double c0 = t.m1 * t.a1 + t.m2 * t.a2, c1 = -t.m1 * t.a2 + t.m2 * (1.0 - t.a3);
    const double direct = t.m0 + t.m1 * t.a2 + t.m2 * t.a3;

    const double ca0 = c0 * a00 + c1 * a10, ca1 = c0 * a01 + c1 * a11;
    const double det = c0 * ca1 - c1 * ca0;
    const double scale = (std::abs (c0) + std::abs (c1)) * (std::abs (ca0) + std::abs (ca1));
    if (! (std::abs (det) > 1.0e-9 * scale))
        return false;

    const double r2 = h.y2 - direct * h.x2;
    const double r1 = h.y1 - direct * h.x1 - (c0 * bIn0 + c1 * bIn1) * h.x2;
    const double s0 = (r2 * ca1 - c1 * r1) / det;
    const double s1 = (c0 * r1 - ca0 * r2) / det;

    const double n0 = a00 * s0 + a01 * s1 + bIn0 * h.x2;
    const double n1 = a10 * s0 + a11 * s1 + bIn1 * h.x2;
    s.ic1 = a00 * n0 + a01 * n1 + bIn0 * h.x1;
    s.ic2 = a10 * n0 + a11 * n1 + bIn1 * h.x1;
    return std::isfinite (s.ic1) && std::isfinite (s.ic2);
}

bool BiquadFilterRT::sameHistory (const History& a, const History& b) noexcept
{
    return a.x1 == b.x1 && a.x2 == b.x2 && a.y1 == b.y1 && a.y2 == b.y2;
}

void BiquadFilterRT::reset()
{
    BiquadFilter::reset();
    variable0 = {};
    variable1 = {};
    canResume = false;
}

void BiquadFilterRT::resetSmoothing()
{
    BiquadFilter::resetSmoothing();
    firstUpdate = true;
    rampStep = 0;
    live = {};
    start = {};
    increment = { 0.0, 0.0, 0.0, 0.0, 0.0 };
    targetPending = false;
    liveSetting = {};
    targetSetting = {};
    sweepFrom = {};
    sweeping = false;
    sweepLength = rampLength;
    segmentStart = 0;
    segmentEnd = rampLength;
    segmentEndCoefficients = {};
    stateVariable = false;
    canResume = false;
    variableLive = {};
    variableIncrement = { 0.0, 0.0, 0.0, 0.0, 0.0 };
}
