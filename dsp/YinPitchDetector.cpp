#include "dsp/YinPitchDetector.h"

#include <algorithm>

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
        float difference = 0.0f;
        for (int j = 0; j < halfSize; ++j)
        {
            const float delta = frame[j] - frame[j + tau];
            difference += delta * delta;
        }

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
