#pragma once

#include "dsp/ModuleModel.h"

/** The harmonizer engine: follows the pitch of a monophonic input, shifts two
    copies of it by scale-corrected intervals, delays, levels and pans each
    voice, low-passes the voices (optionally with the dry signal) and mixes
    them with the dry signal at an output level.

    The processor drives it only through the module interface: prepare with
    setSampleRate and setMaxBlockSize, push all 18 normalised parameters
    framed by resetAll and applyAllParameters, then process blocks in place.
    Single parameter changes arrive at block boundaries as setParameter
    followed by updateParameter. */
class SmartHarmonizer : public ModuleModel
{
public:
    /** The fixed parameter order shared by processor, engine and editor. */
    enum ParameterIndex : int
    {
        OnBypass = 0,
        DryLevel,
        DryPanning,
        Key,
        Scale,
        Harmony1Note,
        Harmony1Level,
        Harmony1Panning,
        Harmony1Delay,
        Harmony2Note,
        Harmony2Level,
        Harmony2Panning,
        Harmony2Delay,
        LowpassDryIn,
        LowpassFreq,
        Level,
        LinkOn,
        ReferenceFrequency,
        NumParameters
    };

    /** On/off crossfade states. */
    enum BypassState : int
    {
        bypassOff = 0,
        bypassFadingIn = 1,
        bypassOn = 2,
        bypassFadingOut = 3
    };

    SmartHarmonizer();
    ~SmartHarmonizer() override;

    SmartHarmonizer (const SmartHarmonizer&) = delete;
    SmartHarmonizer& operator= (const SmartHarmonizer&) = delete;

    //==============================================================================
    // Module interface
    void setSampleRate (float newSampleRate) override;
    void reset() override;
    void resetSmoothing() override;
    void update() override;
    void processStereo (float* left, float* right, int numSamples) override;
    void processMono (float* samples, int numSamples) override;
    void setParameter (int index, float normalisedValue) override;
    void updateParameter (int index) override;
    float getDefaultParameterValue (int index) override;
    juce::String getParameterName (int index) override;
    void setMaxBlockSize (int numSamples, bool reallocate) override;
    void allocateBuffers (int numSamples, bool reallocate) override;
    void applyAllParameters() override;
    void process (float* left, float* right, int numSamples) override;

    //==============================================================================
    // Setters in engine units (no normalised mapping); setParameter performs
    // the same steps after mapping.
    void setDryGain (float gain);
    void setHarmony1Note (int index);
    void setHarmony2Note (int index);
    void setHarmony1Gain (float gain);
    void setHarmony2Gain (float gain);
    void setHarmony1DelayMs (float ms);
    void setHarmony2DelayMs (float ms);
    void setLowpassDryIn (bool shouldPassDry);
    void setLowpassFrequency (float hz);
    void setOutputGain (float gain);
    void setLinkOn (bool shouldLink);
    void setReferenceFrequency (float hz);

    //==============================================================================
    // Read-only views of the mapped settings, for the editor and for tests.
    bool isOnRequested() const noexcept                 { return onRequested; }
    int getBypassState() const noexcept                 { return bypassState; }
    float getDryGain() const noexcept                   { return dryGain; }
    float getDryPan() const noexcept                    { return dryPan; }
    int getKeyIndex() const noexcept                    { return keyIndex; }
    int getScaleIndex() const noexcept                  { return scaleIndex; }
    int getHarmony1NoteIndex() const noexcept           { return harmony1NoteIndex; }
    int getHarmony2NoteIndex() const noexcept           { return harmony2NoteIndex; }
    float getHarmony1Gain() const noexcept              { return harmony1Gain; }
    float getHarmony2Gain() const noexcept              { return harmony2Gain; }
    float getHarmony1Pan() const noexcept               { return harmony1Pan; }
    float getHarmony2Pan() const noexcept               { return harmony2Pan; }
    float getHarmony1DelayMs() const noexcept           { return harmony1DelayMs; }
    float getHarmony2DelayMs() const noexcept           { return harmony2DelayMs; }
    bool isLowpassDryIn() const noexcept                { return lowpassDryIn; }
    float getLowpassFrequency() const noexcept          { return lowpassFrequency; }
    float getOutputGain() const noexcept                { return outputGain; }
    bool isLinkOn() const noexcept                      { return linkOn; }
    float getReferenceFrequency() const noexcept        { return referenceFrequency; }

private:
    //==============================================================================
    // Parameter state in engine units.
    bool onRequested = true;
    float dryGain = 1.0f;
    float dryPan = 0.5f;
    int keyIndex = 0;
    int scaleIndex = 0;
    int harmony1NoteIndex = 8;
    int harmony2NoteIndex = 8;
    float harmony1Gain = 1.0f;
    float harmony2Gain = 0.0f;
    float harmony1Pan = 0.5f;
    float harmony2Pan = 0.5f;
    float harmony1DelayMs = 0.0f;
    float harmony2DelayMs = 0.0f;
    bool lowpassDryIn = false;
    float lowpassFrequency = 20000.0f;
    float outputGain = 1.0f;
    bool linkOn = true;
    float referenceFrequency = 440.0f;

    // On/off crossfade.
    bool onApplied = false;
    int bypassState = bypassOff;
    float fadeStep = 0.0f;
    float wetGain = 0.0f;
    float bypassDryGain = 1.0f;
    float* leftInputCopy = nullptr;
    float* rightInputCopy = nullptr;
    int inputCopyCapacity = 0;
};
