#include "dsp/YinPitchDetector.h"

#include <algorithm>

namespace
{
// Eight running sums instead of one let the compiler keep them in vector
// lanes; this loop is nearly all of the tracker's cost.
float sumOfSquaredDifferences (const float* a, const float* b, int count) noexcept
{
    constexpr int lanes = 8;
    float partial[lanes] = {};
    int j = 0;

    for (; j + lanes <= count; j += lanes)
        for (int lane = 0; lane < lanes; ++lane)
        {
            const float delta = a[j + lane] - b[j + lane];
            partial[lane] += delta * delta;
        }

    float sum = 0.0f;
    for (; j < count; ++j)
    {
        const float delta = a[j] - b[j];
        sum += delta * delta;
    }
    for (float value : partial)
        sum += value;
    return sum;
}
} // namespace

YinPitchDetector::YinPitchDetector (float rate, int size, float thresholdValue)
    : bufferSize (std::max (0, size)),
      halfSize (bufferSize / 2),
      yinBuffer ((size_t) halfSize, 0.0f),
      threshold (thresholdValue),
      sampleRate (rate)
{
    if (halfSize > 0)
        yinBuffer[0] = 1.0f;
}

float YinPitchDetector::getPitch (const float* frame)
{
    if (frame == nullptr || halfSize < 3)
        return -1.0f;

    std::fill (yinBuffer.begin(), yinBuffer.end(), 0.0f);
    float* const yin = yinBuffer.data();

    // Difference function with cumulative mean normalisation.
    float runningSum = 0.0f;
    for (int tau = 1; tau < halfSize; ++tau)
    {
        const float difference = sumOfSquaredDifferences (frame, frame + tau, halfSize);

        runningSum += difference;
        if (runningSum == 0.0f)
            return -1.0f;

        yin[tau] = difference * (float) tau / runningSum;
    }

    // Absolute threshold from lag 2, then down to the bottom of that dip, so
    // the first clear period wins over its multiples.
    int tau = -1;
    for (int lag = 2; lag < halfSize; ++lag)
    {
        if (yin[lag] < threshold)
        {
            tau = lag;
            while (tau + 1 < halfSize && yin[tau + 1] < yin[tau])
                ++tau;
            break;
        }
    }

    if (tau < 0)
        return -1.0f;

    // Parabolic refinement through the neighbours of the dip.
    const int x0 = tau - 1;
    const int x2 = tau + 1 < halfSize ? tau + 1 : tau;
    float refinedLag;

    if (x2 == tau)
    {
        refinedLag = yin[x0] >= yin[tau] ? (float) tau : (float) x0;
    }
    else
    {
        const float s0 = yin[x0], s1 = yin[tau], s2 = yin[x2];
        const float denominator = 2.0f * s1 - s2 - s0;
        if (denominator == 0.0f)
            return -1.0f;
        refinedLag = (float) tau + (s2 - s0) / (2.0f * denominator);
    }

    if (refinedLag == -1.0f || refinedLag == 0.0f)
        return -1.0f;

    return sampleRate / refinedLag;
}
