/*
 * Declares the interface of a parameterised block effect. It inherits in-place float processing
 * from FxModuleBase and adds indexed parameter access over an array the derived module owns, plus
 * block-size and buffer-allocation hooks and a stored tempo. The base stores only the parameter
 * pointer, the parameter count, the block size and the tempo; every other call is left to the
 * derived class.
 */
#pragma once

#include "dsp/FxModuleBase.h"

/** A parameterised block effect. The derived module owns the parameter array
    (allocated in its constructor, freed in its destructor); this base only
    reads it. */
class FxBase : public FxModuleBase
{
public:
    FxBase() = default;
    ~FxBase() override = default;

    void processStereo (float* left, float* right, int numSamples) override = 0;
    void processMono (float* samples, int numSamples) override = 0;

    virtual void setParameter (int index, float normalisedValue) = 0;
    virtual void updateParameter (int index) = 0;
    virtual float getDefaultParameterValue (int index) = 0;
    /* Reads 0 while no array is allocated. Otherwise the caller keeps index below
       getNumParameters, since the array is read directly. */
    virtual float getParameter (int index) const { return parameters != nullptr ? parameters[index] : 0.0f; }
    virtual float* getParameters() { return parameters; }
    virtual juce::String getParameterName (int index) = 0;
    virtual int getNumParameters() const { return numParameters; }
    virtual void setMaxBlockSize (int numSamples, bool reallocate) = 0;
    virtual int getMaxBlockSize() const { return maxBlockSize; }
    virtual void allocateBuffers (int numSamples, bool reallocate) = 0;
    virtual void setTempo (float bpm) { tempo = bpm; }
    virtual float getTempo() const { return tempo; }
    virtual void applyAllParameters() = 0;

protected:
    float* parameters = nullptr;
    int numParameters = 0;
    int maxBlockSize = 0;
    float tempo = 120.0f;
};
