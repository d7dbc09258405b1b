#include "dsp/BiquadFilterRT.h"

#include <algorithm>
#include <cmath>

namespace
{
bool sameCoefficients (const BiquadFilter::Coefficients& a, const BiquadFilter::Coefficients& b) noexcept
{
    return a.b0 == b.b0 && a.b1 == b.b1 && a.b2 == b.b2 && a.a1 == b.a1 && a.a2 == b.a2;
}

bool positiveAndFinite (double value) noexcept
{
    return std::isfinite (value) && value > 0.0;
}
} // namespace

BiquadFilterRT::BiquadFilterRT()
{
    rampLength = 2205;
    rampLengthInverse = 1.0 / (double) rampLength;
    BiquadFilter::reset();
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
        liveSetting = sweeping ? settingAlongSweep (rampStep) : sweepFrom;
    else if (! targetPending)
        liveSetting = targetSetting;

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
        logFrequencyRatio = std::log (targetSetting.frequency / sweepFrom.frequency);
        logQRatio = std::log (targetSetting.q / sweepFrom.q);
    }

    beginSegment();
    targetPending = false;
}

void BiquadFilterRT::beginSegment() noexcept
{
    segmentStart = rampStep;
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

BiquadFilterRT::Setting BiquadFilterRT::currentSetting() const noexcept
{
    return { true, filterType, (double) frequency, (double) q, (double) gainDb, (double) sampleRate };
}

BiquadFilterRT::Setting BiquadFilterRT::settingAlongSweep (int step) const noexcept
{
    const double t = (double) step * rampLengthInverse;
    auto setting = targetSetting;
    setting.frequency = sweepFrom.frequency * std::exp (logFrequencyRatio * t);
    setting.q = sweepFrom.q * std::exp (logQRatio * t);
    setting.gainDb = sweepFrom.gainDb + (targetSetting.gainDb - sweepFrom.gainDb) * t;
    return setting;
}

bool BiquadFilterRT::canSweep (const Setting& from, const Setting& to) const noexcept
{
    return from.known && to.known && from.type == to.type && from.rate == to.rate
           && positiveAndFinite (from.frequency) && positiveAndFinite (to.frequency)
           && positiveAndFinite (from.q) && positiveAndFinite (to.q)
           && std::isfinite (from.gainDb) && std::isfinite (to.gainDb);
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
    segmentStart = 0;
    segmentEnd = rampLength;
    segmentEndCoefficients = {};
}
