#include "dsp/SampleDelay.h"

#include <algorithm>
#include <cmath>

SampleDelay::SampleDelay (int maxDelay)
    : maxDelayMs ((float) maxDelay)
{
    sampleRate = 44100.0f;
    SampleDelay::reset();
    SampleDelay::resetSmoothing();
}

int SampleDelay::bufferLengthFor (float maxMs, float rate) noexcept
{
    // Below the engine's lowest rate (or for a rate that is not a number) the
    // line is left out rather than sized from garbage.
    if (! (std::isfinite (rate) && rate >= minSampleRate) || ! std::isfinite (maxMs))
        return 0;

    const float product = maxMs * 0.001f * rate;
    return product >= 0.5f && product < 2.0e9f ? (int) std::lround (product) : 0;
}

int SampleDelay::delaySamplesFor (int ms, float rate, int length) noexcept
{
    if (length <= 0 || ms <= 0)
        return 0;

    // A delay of the whole line would read the sample just written, i.e. no
    // delay at all; the longest real delay is one sample shorter.
    const float product = (float) ms * 0.001f * rate;
    if (! (product < (float) length))
        return length - 1;

    return std::min ((int) std::lround (product), length - 1);
}

void SampleDelay::setSampleRate (float newSampleRate)
{
    sampleRate = newSampleRate;
    const int newLength = bufferLengthFor (maxDelayMs, newSampleRate);

    if (newLength != bufferLength)
    {
        bufferLength = newLength;
        leftLine.reset (newLength > 0 ? new double[(size_t) newLength] : nullptr);
        rightLine.reset (newLength > 0 ? new double[(size_t) newLength] : nullptr);
    }

    // The old write position and delay may lie beyond a shorter line.
    reset();
    delaySamples = delaySamplesFor (delayMs, sampleRate, bufferLength);
}

void SampleDelay::setDelayMs (float ms)
{
    // Truncated to whole milliseconds; NaN and negative delays mean none.
    delayMs = ms >= 1.0f ? (int) std::min (ms, 1.0e9f) : 0;
    delaySamples = delaySamplesFor (delayMs, sampleRate, bufferLength);
}

void SampleDelay::reset()
{
    if (bufferLength > 0)
    {
        std::fill (leftLine.get(), leftLine.get() + bufferLength, 0.0);
        std::fill (rightLine.get(), rightLine.get() + bufferLength, 0.0);
    }
    writeIndex = 0;
}
