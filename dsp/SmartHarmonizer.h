#pragma once

#include <array>
#include <memory>

#include "dsp/BiquadFilter.h"
#include "dsp/BiquadFilterRT.h"
#include "dsp/HarmonyPitchTracker.h"
#include "dsp/ModuleModel.h"
#include "dsp/PitchShifterSizes.h"
#include "dsp/PitchShifterVoice.h"
#include "dsp/SampleDelay.h"
#include "dsp/SmoothVolume.h"
#include "dsp/SpliceSearch.h"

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
    float getTrackerReferenceFrequency() const noexcept { return pitchTracker.getReferenceFrequency(); }
    int getHarmony1DelaySamples() const noexcept        { return voice1Delay.getDelaySamples(); }
    int getHarmony2DelaySamples() const noexcept        { return voice2Delay.getDelaySamples(); }
    int getMaxInputCopyLength() const noexcept          { return inputCopyCapacity; }

    /** Length in samples of the on/off crossfade at the current rate. */
    int getFadeLength() const noexcept;

    /** The pitch-shifter sizes in use (they follow the sample rate). */
    const PitchShifterSizes& getShifterSizes() const noexcept { return sizes; }

    /** Left and right gains for a pan value 0..1: equal power, unity at the
        centre, +3 dB on one side at the extremes. */
    static void computePanGains (float pan, float& leftGain, float& rightGain) noexcept;

private:
    //==============================================================================
    // Settings a core reads once at the start of its block.
    struct BlockSettings
    {
        bool dryIn = false;
        int key = 0;
        int scale = 0;
        int crossfade1 = 0;
        int crossfade2 = 0;
        float dryLeft = 1.0f, dryRight = 1.0f;
        float voice1Left = 1.0f, voice1Right = 1.0f;
        float voice2Left = 1.0f, voice2Right = 1.0f;
    };

    /** How many samples of each line of a voice delay were written since the
        last engine reset. Reads older than that are silenced instead of
        clearing seconds of line on every reset: the same output, without
        touching megabytes of memory on the audio thread. */
    struct DelayFill
    {
        int left = 0;
        int right = 0;
    };

    /** The block entry with the on/off crossfade; a null right channel
        means mono. */
    void processBlock (float* left, float* right, int numSamples);
    BlockSettings beginBlock (bool stereo);
    void processCoreMono (float* samples, int numSamples) noexcept;
    void processCoreStereo (float* left, float* right, int numSamples) noexcept;

    template <bool Linked>
    void runStereoChain (float* left, float* right, int numSamples, const BlockSettings& block) noexcept;

    void updateBypass() noexcept;
    void mixFade (float* const* channels, const float* const* copies, int numChannels, int numSamples) noexcept;

    /** The sample in single precision, or silence (noted for a reset at the
        end of the block) when it would not be finite there. */
    float toOutputSample (double sample) noexcept;
    void applyVoiceDelay (SampleDelay& line, float ms);
    bool ensureInputCopies (int numSamples);

    static void delayVoiceMono (SampleDelay& line, DelayFill& fill, double& sample) noexcept;
    static void delayVoiceStereo (SampleDelay& line, DelayFill& fill, double& left, double& right) noexcept;

    //==============================================================================
    // Components.
    BiquadFilter detectorHighPass;
    BiquadFilter detectorLowPass;
    BiquadFilter voiceLowPass;
    HarmonyPitchTracker pitchTracker;
    BiquadFilterRT outputLowPass;
    SmoothVolume outputGainSmoother;
    SmoothVolume voice1GainSmoother, voice2GainSmoother, dryGainSmoother;
    SampleDelay shifterInputDelay { 16 };
    SampleDelay voice1Delay { 4000 };
    SampleDelay voice2Delay { 4000 };
    DelayFill voice1DelayFill, voice2DelayFill;

    //==============================================================================
    // The normalised values as last set; the module interface reads them
    // through the base's parameter pointer.
    std::array<float, NumParameters> parameterValues {};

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

    //==============================================================================
    // Block bookkeeping.
    int harmony1Interval = 0;
    int harmony2Interval = 0;
    int lastKeyIndex = -1;
    int lastHarmony1Interval = -1;
    int lastHarmony2Interval = -1;
    bool lastLinkOn = false;

    //==============================================================================
    // Pitch shifters.
    bool prepared = false;
    bool outputWentNonFinite = false;
    PitchShifterSizes sizes;
    SpliceSearch spliceSearch;
    PitchShifterVoice voice1 { spliceSearch };
    PitchShifterVoice voice2 { spliceSearch };

    //==============================================================================
    // On/off crossfade.
    bool onApplied = false;
    int bypassState = bypassOff;
    float fadeStep = 1.0f / 198.0f;
    float wetGain = 0.0f;
    float bypassDryGain = 1.0f;
    std::unique_ptr<float[]> leftInputCopy;
    std::unique_ptr<float[]> rightInputCopy;
    int inputCopyCapacity = 0;
};
