#include "dsp/BiquadFilterRT.h"

#include <cmath>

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
    // Freeze wherever the live coefficients stand until the owner's next
    // startRamp, so a ramp always spans whole blocks from a known start.
    rampStep = rampLength;
    targetPending = false;
    BiquadFilter::update();
    targetPending = true;

    if (firstUpdate)
    {
        live = coefficients;
        firstUpdate = false;
    }
}

void BiquadFilterRT::startRamp()
{
    if (! targetPending)
        return;

    rampStep = 0;
    start = live;
    increment.b0 = (coefficients.b0 - live.b0) * rampLengthInverse;
    increment.b1 = (coefficients.b1 - live.b1) * rampLengthInverse;
    increment.b2 = (coefficients.b2 - live.b2) * rampLengthInverse;
    increment.a1 = (coefficients.a1 - live.a1) * rampLengthInverse;
    increment.a2 = (coefficients.a2 - live.a2) * rampLengthInverse;
    targetPending = false;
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
}
