#pragma once

#include "dsp/DspBase.h"

/** A per-sample building block: one sample or one stereo frame of doubles per
    call, processed in place. */
class ModuleBase : public DspBase
{
public:
    ModuleBase() { moduleName = "ModuleBase"; }
    ~ModuleBase() override = default;

    virtual void processStereo (double& left, double& right) = 0;
    virtual void processMono (double& sample) = 0;
};
