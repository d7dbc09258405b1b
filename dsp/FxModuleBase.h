#pragma once

#include "dsp/DspBase.h"

/** A block effect: float arrays and a sample count, processed in place. */
class FxModuleBase : public DspBase
{
public:
    FxModuleBase() { moduleName = "FxModuleBase"; }
    ~FxModuleBase() override = default;

    virtual void processStereo (float* left, float* right, int numSamples) = 0;
    virtual void processMono (float* samples, int numSamples) = 0;
};
