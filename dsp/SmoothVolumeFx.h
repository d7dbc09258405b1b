#pragma once

#include <cstdint>

#include "dsp/FxModuleBase.h"

/** The block form of SmoothVolume in float: a changed target starts its ramp
    at the next processed block without an explicit `update`. */
class SmoothVolumeFx : public FxModuleBase
{
public:
    SmoothVolumeFx();
    ~SmoothVolumeFx() override = default;

    void setSampleRate (float newSampleRate) override;
    void resetAll() override;
    void reset() override {}
    void resetSmoothing() override;

    void setTargetGain (float gain) noexcept { targetGain = gain; }
    float getTargetGain() const noexcept     { return targetGain; }
    float getCurrentGain() const noexcept    { return currentGain; }
    int getRampLength() const noexcept       { return rampLength; }

    /** Starts the ramp towards the target (jumps on the first one). */
    void update() override;
    void jumpToTarget() noexcept;

    void processMono (float* samples, int numSamples) override;
    void processStereo (float* left, float* right, int numSamples) override;

private:
    void startRampIfTargetChanged() noexcept;
    float stepRamp() noexcept;

    float currentGain = 0.0f;
    float targetGain = 0.0f;
    float appliedTarget = -1.0f;
    float gainIncrement = 0.0f;
    std::int16_t rampStep = 0;
    bool firstRamp = true;
    int rampLength = 2048;
};
