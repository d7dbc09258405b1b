#pragma once

#include <juce_events/juce_events.h>

#include "dsp/FxBase.h"

/** The module interface the processor drives. The broadcaster base is part of
    the interface but the engine itself never sends through it. */
class ModuleModel : public FxBase,
                    public juce::ActionBroadcaster
{
public:
    ModuleModel() { moduleName = "ModuleModel"; }
    ~ModuleModel() override = default;

    void processStereo (float*, float*, int) override {}
    void processMono (float*, int) override {}

    virtual void setChannelMode (int mode) { channelMode = mode; }
    virtual int getChannelMode() const { return channelMode; }
    virtual void setAuxMode (int mode) { auxMode = mode; }
    virtual int getAuxMode() const { return auxMode; }
    virtual bool hasAuxFeature() const { return false; }
    virtual void setAuxValueA (int value) { auxValueA = value; }
    virtual int getAuxValueA() const { return auxValueA; }
    virtual void setAuxValueB (int value) { auxValueB = value; }
    virtual int getAuxValueB() const { return auxValueB; }
    virtual bool isAuxFlagSet() const { return auxFlag; }
    virtual void setAuxFlag() { auxFlag = true; }
    virtual void clearAuxFlag() { auxFlag = false; }

    /** Mode 1 runs the mono path on the left channel and copies it to the
        right; mode 2 runs the stereo path; any other mode leaves both alone. */
    virtual void process (float* left, float* right, int numSamples)
    {
        const int mode = getChannelMode();
        if (mode == 1)
        {
            processMono (left, numSamples);
            if (numSamples > 0 && left != right)
                std::copy (left, left + numSamples, right);
        }
        else if (mode == 2)
        {
            processStereo (left, right, numSamples);
        }
    }

protected:
    bool auxFlag = false;
    int auxValueA = 0;
    int auxValueB = 0;
    int channelMode = 1;
    int auxMode = 1;
};
