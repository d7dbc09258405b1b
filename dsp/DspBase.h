#pragma once

#include <juce_core/juce_core.h>

/** Root of the engine's module tree: everything with a sample rate, a name and
    a reset/update life cycle. */
class DspBase
{
public:
    DspBase() = default;
    virtual ~DspBase() = default;

    virtual void setSampleRate (float newSampleRate) { sampleRate = newSampleRate; }
    virtual float getSampleRate() const { return sampleRate; }
    virtual juce::String getModuleName() const { return moduleName != nullptr ? juce::String (moduleName) : juce::String(); }

    /** Clears the signal state, then returns every smoothed value to its start,
        so the next update lands on its targets at once. */
    virtual void resetAll()
    {
        reset();
        resetSmoothing();
    }

    virtual void reset() {}
    virtual void clear() { reset(); }
    virtual void resetSmoothing() {}
    virtual void update() {}

protected:
    float sampleRate = 44100.0f;
    const char* moduleName = nullptr;
};
