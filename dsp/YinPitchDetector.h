#pragma once

#include <vector>

/** Fundamental-frequency estimate of one frame of floats by the YIN method:
    difference function, cumulative mean normalisation, an absolute threshold
    with a descent to the local minimum, and parabolic refinement.

    Built for one rate and one frame length; replace it when they change. */
class YinPitchDetector
{
public:
    YinPitchDetector (float sampleRate, int bufferSize, float threshold);

    /** Frequency in Hz of the first `getBufferSize()` samples of the frame, or
        -1 when no period is found (silence, noise, or a frame too short).
        The frame must hold at least 2 * (bufferSize / 2) - 1 samples. */
    float getPitch (const float* frame);

    int getBufferSize() const noexcept  { return bufferSize; }
    float getThreshold() const noexcept { return threshold; }
    float getSampleRate() const noexcept { return sampleRate; }

    /** The normalised difference per lag from the last call. */
    const std::vector<float>& getNormalisedDifference() const noexcept { return yinBuffer; }

private:
    int bufferSize;
    int halfSize;
    std::vector<float> yinBuffer;
    float threshold;
    float sampleRate;
};
