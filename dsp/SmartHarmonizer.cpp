#include "dsp/SmartHarmonizer.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "dsp/ScaleIntervals.h"

namespace
{
struct ParameterEntry
{
    const char* name;
    float defaultValue;
};

constexpr std::array<ParameterEntry, SmartHarmonizer::NumParameters> parameterTable {{
    { "OnBypass",           1.0f },
    { "DryLevel",           0.5f },
    { "DryPanning",         0.5f },
    { "Key",                0.0f },
    { "Scale",              0.0f },
    { "Harmony1Note",       0.5f },
    { "Harmony1Level",      0.5f },
    { "Harmony1Panning",    0.5f },
    { "Harmony1Delay",      0.0f },
    { "Harmony2Note",       0.5f },
    { "Harmony2Level",      0.0f },
    { "Harmony2Panning",    0.5f },
    { "Harmony2Delay",      0.0f },
    { "LowpassDryIn",       0.0f },
    { "LowpassFreq",        1.0f },
    { "Level",              0.5f },
    { "LinkOn",             1.0f },
    { "ReferenceFrequency", 0.5f },
}};

// Pan position (in twelfths) to the share of power sent right. The extra
// final entry lets a pan of exactly 1 interpolate without a special case.
constexpr std::array<float, 14> panCurve { 0.0f, 0.05f, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f,
                                           0.6f, 0.7f, 0.8f, 0.9f, 0.95f, 1.0f, 1.0f };

constexpr float shifterInputDelayMs = 15.0f;
constexpr float fadeSeconds = 0.0045f;
constexpr float detectorHighPassHz = 10.0f;
constexpr float bandLimitHz = 17000.0f;
constexpr float filterQ = 0.707f;
constexpr float outputRampMs = 10.0f;
constexpr float minSampleRate = HarmonyPitchTracker::minSampleRate;

bool isParameterIndex (int index) noexcept
{
    return index >= 0 && index < SmartHarmonizer::NumParameters;
}

/** A host may send anything; the engine's tables are indexed by these values,
    so they are kept inside 0..1 and a NaN becomes 0. */
float clampNormalised (float value) noexcept
{
    if (! (value >= 0.0f))
        return 0.0f;
    return value > 1.0f ? 1.0f : value;
}

int roundHalfAway (float value) noexcept
{
    return static_cast<int> (std::round (value));
}

/** Input samples beyond this count as silence, like NaN and infinity. No
    real signal comes near it (it is 120 dB over full scale), and below it no
    stage can overflow: not the single-precision rings, sums of squares and
    splice sums, nor the output after every gain. A burst of 1e30 would
    otherwise leave the 10 Hz detector high-pass ringing above 1e10 for a
    second, and one near the float limit overflows the output outright. */
constexpr double maxInputMagnitude = 1.0e6;

/** A single NaN or infinity would otherwise live on in every filter history
    until the next reset; every sample within range passes untouched. */
inline double usableOrSilence (float sample) noexcept
{
    const auto x = static_cast<double> (sample);
    return std::abs (x) <= maxInputMagnitude ? x : 0.0;   // a NaN fails the test too
}

/** Audio passed through untouched still never carries a NaN or infinity on. */
void silenceNonFinite (float* samples, int numSamples) noexcept
{
    for (int i = 0; i < numSamples; ++i)
        if (! std::isfinite (samples[i]))
            samples[i] = 0.0f;
}

/** Silences what a voice delay reads from before the last engine reset: the
    line was not cleared, so anything older than what was written since then
    is history that a cleared line would hold as zeros. */
inline void silenceUnwritten (int delaySamples, int& filled, int bufferLength, double& sample) noexcept
{
    if (delaySamples > filled)
        sample = 0.0;
    if (filled < bufferLength)
        ++filled;
}
} // namespace

//==============================================================================
SmartHarmonizer::SmartHarmonizer()
{
    moduleName = "SmartHarmonizer";
    numParameters = NumParameters;
    parameters = parameterValues.data();
    bypassState = bypassOff;
    onApplied = false;

    for (int i = 0; i < NumParameters; ++i)
        setParameter (i, getDefaultParameterValue (i));

    reset();
    resetSmoothing();
}

SmartHarmonizer::~SmartHarmonizer() = default;

//==============================================================================
void SmartHarmonizer::setSampleRate (float newSampleRate)
{
    // Preparing again for the same rate (as a host does when a longer block
    // arrives) keeps the buffers, which already have the right sizes; the
    // reset below discards the signal state either way.
    const bool keepBuffers = prepared && newSampleRate == sampleRate;

    sampleRate = newSampleRate;

    // A rate the shifters cannot be sized for (zero, negative, not a number,
    // or too low for the pitch tracker) leaves the engine unprepared, and an
    // unprepared engine passes every block through untouched.
    if (! (std::isfinite (newSampleRate) && newSampleRate >= minSampleRate))
    {
        prepared = false;
        return;
    }

    dryGainSmoother.setSampleRate (newSampleRate);
    voice1GainSmoother.setSampleRate (newSampleRate);
    voice2GainSmoother.setSampleRate (newSampleRate);

    if (! keepBuffers)
        shifterInputDelay.setSampleRate (newSampleRate);
    shifterInputDelay.setDelayMs (shifterInputDelayMs);

    if (! keepBuffers)
    {
        voice1Delay.setSampleRate (newSampleRate);
        voice2Delay.setSampleRate (newSampleRate);
    }

    detectorHighPass.setSampleRate (newSampleRate);
    detectorHighPass.setType (BiquadFilter::highPass);
    detectorHighPass.setFrequency (detectorHighPassHz);
    detectorHighPass.setQ (filterQ);

    for (auto* filter : { &detectorLowPass, &voiceLowPass })
    {
        filter->setSampleRate (newSampleRate);
        filter->setType (BiquadFilter::lowPass);
        filter->setFrequency (bandLimitHz);
        filter->setQ (filterQ);
    }

    outputLowPass.setRampTime (newSampleRate, outputRampMs);
    outputLowPass.setType (BiquadFilter::lowPass);
    outputLowPass.setQ (filterQ);

    sizes = PitchShifterSizes::forSampleRate (newSampleRate);

    if (! keepBuffers)
    {
        spliceSearch.prepare (sizes.workLength, sizes.ringLength);
        voice1.prepare (sizes);
        voice2.prepare (sizes);
    }

    prepared = true;
    reset();

    if (! keepBuffers)
        pitchTracker.prepare (newSampleRate);

    update();
    outputGainSmoother.setSampleRate (newSampleRate);
}

void SmartHarmonizer::reset()
{
    spliceSearch.reset();
    voice1.reset();
    voice2.reset();

    detectorHighPass.reset();
    detectorLowPass.reset();
    voiceLowPass.reset();

    shifterInputDelay.reset();
    voice1DelayFill = {};
    voice2DelayFill = {};

    pitchTracker.reset();
    outputLowPass.reset();
    // The gain smoothers are left alone: a reset changes no level.
}

void SmartHarmonizer::resetSmoothing()
{
    detectorHighPass.resetSmoothing();
    detectorLowPass.resetSmoothing();
    voiceLowPass.resetSmoothing();
    dryGainSmoother.resetRamp();
    voice1GainSmoother.resetRamp();
    voice2GainSmoother.resetRamp();
    shifterInputDelay.resetSmoothing();
    voice1Delay.resetSmoothing();
    voice2Delay.resetSmoothing();
    outputLowPass.resetSmoothing();
    outputGainSmoother.resetRamp();
}

void SmartHarmonizer::update()
{
    updateBypass();
    dryGainSmoother.startRamp();
    voice1GainSmoother.startRamp();
    voice2GainSmoother.startRamp();
    detectorHighPass.update();
    detectorLowPass.update();
    voiceLowPass.update();
    outputLowPass.update();
    outputGainSmoother.startRamp();
}

//==============================================================================
void SmartHarmonizer::setParameter (int index, float normalisedValue)
{
    if (! isParameterIndex (index))
        return;

    const float x = clampNormalised (normalisedValue);
    parameters[index] = x;

    switch (index)
    {
        case OnBypass:           onRequested = x > 0.5f; break;
        case DryLevel:           setDryGain (2.0f * x); break;
        case DryPanning:         dryPan = x; break;
        case Key:                keyIndex = roundHalfAway (11.0f * x); break;
        case Scale:              scaleIndex = roundHalfAway (17.0f * x); break;
        case Harmony1Note:       setHarmony1Note (roundHalfAway (16.0f * x)); break;
        case Harmony1Level:      setHarmony1Gain (2.0f * x); break;
        case Harmony1Panning:    harmony1Pan = x; break;
        case Harmony1Delay:      setHarmony1DelayMs (1000.0f * x); break;
        case Harmony2Note:       setHarmony2Note (roundHalfAway (16.0f * x)); break;
        case Harmony2Level:      setHarmony2Gain (2.0f * x); break;
        case Harmony2Panning:    harmony2Pan = x; break;
        case Harmony2Delay:      setHarmony2DelayMs (1000.0f * x); break;
        case LowpassDryIn:       setLowpassDryIn (x > 0.5f); break;
        // A log-like sweep: 81^x - 1 runs from 0 to 80, scaled onto 100..20000 Hz.
        case LowpassFreq:        setLowpassFrequency ((std::pow (81.0f, x) - 1.0f) * 0.0125f * 19900.0f + 100.0f); break;
        case Level:              setOutputGain (2.0f * x); break;
        case LinkOn:             setLinkOn (x > 0.5f); break;
        case ReferenceFrequency: setReferenceFrequency (static_cast<float> (roundHalfAway (80.0f * x + 400.0f))); break;
        default: break;
    }
}

void SmartHarmonizer::updateParameter (int index)
{
    switch (index)
    {
        case OnBypass:      updateBypass(); break;
        case DryLevel:      dryGainSmoother.startRamp(); break;
        case Harmony1Level: voice1GainSmoother.startRamp(); break;
        case Harmony2Level: voice2GainSmoother.startRamp(); break;
        case LowpassFreq:   outputLowPass.update(); break;
        case Level:         outputGainSmoother.startRamp(); break;
        default: break;
    }
}

float SmartHarmonizer::getDefaultParameterValue (int index)
{
    return isParameterIndex (index) ? parameterTable[static_cast<size_t> (index)].defaultValue : 0.0f;
}

juce::String SmartHarmonizer::getParameterName (int index)
{
    return isParameterIndex (index) ? juce::String (parameterTable[static_cast<size_t> (index)].name) : juce::String();
}

void SmartHarmonizer::setDryGain (float gain)
{
    dryGain = gain;
    dryGainSmoother.setTargetGain (gain);
}

void SmartHarmonizer::setHarmony1Note (int index)   { harmony1NoteIndex = index; }
void SmartHarmonizer::setHarmony2Note (int index)   { harmony2NoteIndex = index; }

void SmartHarmonizer::setHarmony1Gain (float gain)
{
    harmony1Gain = gain;
    voice1GainSmoother.setTargetGain (gain);
}

void SmartHarmonizer::setHarmony2Gain (float gain)
{
    harmony2Gain = gain;
    voice2GainSmoother.setTargetGain (gain);
}

void SmartHarmonizer::setHarmony1DelayMs (float ms)
{
    harmony1DelayMs = ms;
    applyVoiceDelay (voice1Delay, ms);
}

void SmartHarmonizer::setHarmony2DelayMs (float ms)
{
    harmony2DelayMs = ms;
    applyVoiceDelay (voice2Delay, ms);
}

void SmartHarmonizer::applyVoiceDelay (SampleDelay& line, float ms)
{
    const float safeMs = std::isfinite (ms) ? std::clamp (ms, 0.0f, line.getMaxDelayMs()) : 0.0f;
    line.setDelayMs (static_cast<float> (roundHalfAway (safeMs)));
}

void SmartHarmonizer::setLowpassDryIn (bool shouldPassDry)  { lowpassDryIn = shouldPassDry; }

void SmartHarmonizer::setLowpassFrequency (float hz)
{
    lowpassFrequency = hz;
    outputLowPass.setFrequency (hz);
}

void SmartHarmonizer::setOutputGain (float gain)
{
    outputGain = gain;
    outputGainSmoother.setTargetGain (gain);
}

void SmartHarmonizer::setLinkOn (bool shouldLink)  { linkOn = shouldLink; }

void SmartHarmonizer::setReferenceFrequency (float hz)
{
    referenceFrequency = hz;
    pitchTracker.setReferenceFrequency (hz);
}

//==============================================================================
void SmartHarmonizer::setMaxBlockSize (int numSamples, bool reallocate)
{
    maxBlockSize = numSamples;
    allocateBuffers (numSamples, reallocate);
}

void SmartHarmonizer::allocateBuffers (int numSamples, bool reallocate)
{
    const int n = std::max (numSamples, 0);

    // Grows whenever the copies are too short, even when told not to
    // reallocate: a crossfading block must never copy past their end.
    if (reallocate || n > inputCopyCapacity || leftInputCopy == nullptr)
    {
        const auto length = static_cast<size_t> (std::max (n, 1));
        leftInputCopy = std::make_unique<float[]> (length);
        rightInputCopy = std::make_unique<float[]> (length);
        inputCopyCapacity = n;
    }

    std::fill (leftInputCopy.get(), leftInputCopy.get() + n, 0.0f);
    std::fill (rightInputCopy.get(), rightInputCopy.get() + n, 0.0f);
}

bool SmartHarmonizer::ensureInputCopies (int numSamples)
{
    if (numSamples > maxBlockSize || numSamples > inputCopyCapacity)
        setMaxBlockSize (numSamples, true);

    return leftInputCopy != nullptr && rightInputCopy != nullptr;
}

void SmartHarmonizer::applyAllParameters()
{
    reset();

    onApplied = onRequested;
    wetGain = onApplied ? 1.0f : 0.0f;
    bypassDryGain = onApplied ? 0.0f : 1.0f;
    bypassState = onApplied ? bypassOn : bypassOff;

    dryGainSmoother.setTargetGain (dryGain);
    voice1GainSmoother.setTargetGain (harmony1Gain);
    applyVoiceDelay (voice1Delay, harmony1DelayMs);
    voice2GainSmoother.setTargetGain (harmony2Gain);
    applyVoiceDelay (voice2Delay, harmony2DelayMs);
    outputLowPass.setFrequency (lowpassFrequency);
    outputGainSmoother.setTargetGain (outputGain);
    pitchTracker.setReferenceFrequency (referenceFrequency);

    update();
    lastLinkOn = linkOn;
}

//==============================================================================
int SmartHarmonizer::getFadeLength() const noexcept
{
    // In single precision on purpose: 0.0045f lies just below 0.0045, which
    // makes the fade 215 samples at 48000 Hz rather than 216.
    const float length = sampleRate * fadeSeconds;
    return std::max (static_cast<int> (length), 1);
}

void SmartHarmonizer::updateBypass() noexcept
{
    if (onApplied == onRequested)
        return;

    fadeStep = 1.0f / static_cast<float> (getFadeLength());
    bypassState = onRequested ? bypassFadingIn : bypassFadingOut;
    onApplied = onRequested;
    // The gains are not touched: a fade that reverses another starts from
    // where that one had got to.
}

void SmartHarmonizer::processMono (float* samples, int numSamples)
{
    processBlock (samples, nullptr, numSamples);
}

void SmartHarmonizer::processStereo (float* left, float* right, int numSamples)
{
    if (right != nullptr)
        processBlock (left, right, numSamples);
}

void SmartHarmonizer::processBlock (float* left, float* right, int numSamples)
{
    const bool stereo = right != nullptr;
    const int n = std::max (numSamples, 0);

    if (left == nullptr)
        return;

    if (! prepared)
    {
        silenceNonFinite (left, n);
        if (stereo)
            silenceNonFinite (right, n);
        return;
    }

    auto runCore = [&]
    {
        if (stereo)
            processCoreStereo (left, right, n);
        else
            processCoreMono (left, n);
    };

    switch (bypassState)
    {
        case bypassOn:
            runCore();
            break;

        case bypassFadingIn:
        case bypassFadingOut:
        {
            // Only a fade needs the copies of the input, so only a fade grows
            // them when a host sends a longer block than it prepared for.
            if (! ensureInputCopies (n))
                return;

            for (int i = 0; i < n; ++i)
                leftInputCopy[static_cast<size_t> (i)] = static_cast<float> (usableOrSilence (left[i]));
            if (stereo)
                for (int i = 0; i < n; ++i)
                    rightInputCopy[static_cast<size_t> (i)] = static_cast<float> (usableOrSilence (right[i]));

            runCore();

            float* channels[2] { left, right };
            const float* copies[2] { leftInputCopy.get(), rightInputCopy.get() };
            mixFade (channels, copies, stereo ? 2 : 1, n);

            if (bypassState == bypassOff)
                reset();
            break;
        }

        case bypassOff:
        default:
            silenceNonFinite (left, n);
            if (stereo)
                silenceNonFinite (right, n);
            break;
    }

    // Nothing within range can overflow, so this only catches a fault of
    // our own; the next block then starts from a clean state.
    if (outputWentNonFinite)
    {
        outputWentNonFinite = false;
        reset();
    }
}

float SmartHarmonizer::toOutputSample (double sample) noexcept
{
    const auto narrowed = static_cast<float> (sample);
    if (std::isfinite (narrowed))
        return narrowed;
    outputWentNonFinite = true;
    return 0.0f;
}

void SmartHarmonizer::mixFade (float* const* channels, const float* const* copies, int numChannels, int numSamples) noexcept
{
    const bool fadingIn = bypassState == bypassFadingIn;

    // The end test reads the gain left by the previous step, so the fade can
    // overshoot by one step before it snaps to its final gains; the rest of
    // the block then mixes with exactly 1 and 0, so a finished fade-out gives
    // back the input itself.
    for (int i = 0; i < numSamples; ++i)
    {
        for (int ch = 0; ch < numChannels; ++ch)
            channels[ch][i] = wetGain * channels[ch][i] + bypassDryGain * copies[ch][i];

        if (fadingIn)
        {
            if (wetGain < 1.0f)
            {
                bypassDryGain -= fadeStep;
                wetGain += fadeStep;
            }
            else
            {
                bypassDryGain = 0.0f;
                wetGain = 1.0f;
                bypassState = bypassOn;
            }
        }
        else
        {
            if (bypassDryGain < 1.0f)
            {
                bypassDryGain += fadeStep;
                wetGain -= fadeStep;
            }
            else
            {
                wetGain = 0.0f;
                bypassDryGain = 1.0f;
                bypassState = bypassOff;
            }
        }
    }
}

void SmartHarmonizer::process (float* left, float* right, int numSamples)
{
    const int mode = getChannelMode();

    if (mode == 1 && numSamples > 0 && left != nullptr && right != nullptr && left != right)
        std::copy (left, left + numSamples, right);

    if (mode == 1 || mode == 2)
        processStereo (left, right, numSamples);
}

//==============================================================================
void SmartHarmonizer::computePanGains (float pan, float& leftGain, float& rightGain) noexcept
{
    const float p = clampNormalised (pan);
    const float u = 12.0f * p;
    const int i = std::min (static_cast<int> (std::floor (u)), 12);
    const float f = u - static_cast<float> (i);
    const float v = (1.0f - f) * panCurve[static_cast<size_t> (i)] + f * panCurve[static_cast<size_t> (i + 1)];
    const float centreCompensation = 1.0f / std::sqrt (0.5f);

    leftGain = std::sqrt (1.0f - v) * centreCompensation;
    rightGain = std::sqrt (v) * centreCompensation;
}

SmartHarmonizer::BlockSettings SmartHarmonizer::beginBlock (bool stereo)
{
    BlockSettings block;

    outputLowPass.startRamp();

    block.dryIn = lowpassDryIn;
    block.scale = scaleIndex;
    block.key = keyIndex;

    harmony1Interval = getHarmonyInterval (harmony1NoteIndex, block.scale);
    harmony2Interval = getHarmonyInterval (harmony2NoteIndex, block.scale);

    // A new harmony or key starts the shifters from silence: the old rings
    // and splice points belong to another interval.
    if (harmony1Interval != lastHarmony1Interval || harmony2Interval != lastHarmony2Interval
        || block.key != lastKeyIndex)
    {
        reset();
        lastKeyIndex = block.key;
        lastHarmony1Interval = harmony1Interval;
        lastHarmony2Interval = harmony2Interval;
    }

    pitchTracker.setIntervals (harmony1Interval, harmony2Interval);

    // Voices shifted up read fast and splice often, so they take the short
    // crossfade; unison and voices shifted down take the long one.
    block.crossfade1 = harmony1Interval > 0 ? sizes.shortCrossfadeLength : sizes.longCrossfadeLength;
    block.crossfade2 = harmony2Interval > 0 ? sizes.shortCrossfadeLength : sizes.longCrossfadeLength;

    if (stereo)
    {
        if (linkOn != lastLinkOn)
        {
            lastLinkOn = linkOn;
            reset();
        }

        computePanGains (dryPan, block.dryLeft, block.dryRight);
        computePanGains (harmony1Pan, block.voice1Left, block.voice1Right);
        computePanGains (harmony2Pan, block.voice2Left, block.voice2Right);
    }

    return block;
}

void SmartHarmonizer::delayVoiceMono (SampleDelay& line, DelayFill& fill, double& sample) noexcept
{
    line.processMono (sample);
    silenceUnwritten (line.getDelaySamples(), fill.left, line.getBufferLength(), sample);
}

void SmartHarmonizer::delayVoiceStereo (SampleDelay& line, DelayFill& fill, double& left, double& right) noexcept
{
    line.processStereo (left, right);
    silenceUnwritten (line.getDelaySamples(), fill.left, line.getBufferLength(), left);
    silenceUnwritten (line.getDelaySamples(), fill.right, line.getBufferLength(), right);
}

void SmartHarmonizer::processCoreMono (float* samples, int numSamples) noexcept
{
    const auto block = beginBlock (false);

    for (int i = 0; i < numSamples; ++i)
    {
        const double dryInput = usableOrSilence (samples[i]);

        double shifterInput = dryInput;
        detectorHighPass.processMono (shifterInput);
        detectorLowPass.processMono (shifterInput);

        float ratio1 = 1.0f, ratio2 = 1.0f;
        pitchTracker.trackMono (shifterInput, block.key, block.scale, ratio1, ratio2);

        shifterInputDelay.processMono (shifterInput);

        double y1 = voice1.voiceStep (shifterInput, ratio1, block.crossfade1);
        double y2 = voice2.voiceStep (shifterInput, ratio2, block.crossfade2);

        delayVoiceMono (voice1Delay, voice1DelayFill, y1);
        delayVoiceMono (voice2Delay, voice2DelayFill, y2);

        double dry = dryInput;
        voice1GainSmoother.processMono (y1);
        voice2GainSmoother.processMono (y2);
        dryGainSmoother.processMono (dry);

        double wet = y1 + y2;
        voiceLowPass.processMono (wet);

        if (block.dryIn)
        {
            wet += dry;
            outputLowPass.processMono (wet);
        }
        else
        {
            outputLowPass.processMono (wet);
            wet += dry;
        }

        outputGainSmoother.processMono (wet);
        samples[i] = toOutputSample (wet);
    }
}

void SmartHarmonizer::processCoreStereo (float* left, float* right, int numSamples) noexcept
{
    const auto block = beginBlock (true);

    if (linkOn)
        runStereoChain<true> (left, right, numSamples, block);
    else
        runStereoChain<false> (left, right, numSamples, block);
}

template <bool Linked>
void SmartHarmonizer::runStereoChain (float* left, float* right, int numSamples, const BlockSettings& block) noexcept
{
    for (int i = 0; i < numSamples; ++i)
    {
        double l = usableOrSilence (left[i]);
        double r = usableOrSilence (right[i]);
        double dryL = l, dryR = r;

        detectorHighPass.processStereo (l, r);
        detectorLowPass.processStereo (l, r);

        float ratio1 = 1.0f, ratio2 = 1.0f;
        if constexpr (Linked)
            pitchTracker.trackMono ((l + r) * 0.5, block.key, block.scale, ratio1, ratio2);
        else
            pitchTracker.trackStereo (l, r, block.key, block.scale, ratio1, ratio2);

        shifterInputDelay.processStereo (l, r);

        double y1L, y1R, y2L, y2R;
        if constexpr (Linked)
        {
            voice1.voiceStepLinked (l, r, ratio1, block.crossfade1, y1L, y1R);
            voice2.voiceStepLinked (l, r, ratio2, block.crossfade2, y2L, y2R);
        }
        else
        {
            voice1.voiceStepUnlinked (l, r, ratio1, block.crossfade1, y1L, y1R);
            voice2.voiceStepUnlinked (l, r, ratio2, block.crossfade2, y2L, y2R);
        }

        delayVoiceStereo (voice1Delay, voice1DelayFill, y1L, y1R);
        delayVoiceStereo (voice2Delay, voice2DelayFill, y2L, y2R);

        voice1GainSmoother.processStereo (y1L, y1R);
        voice2GainSmoother.processStereo (y2L, y2R);
        dryGainSmoother.processStereo (dryL, dryR);

        dryL *= block.dryLeft;
        dryR *= block.dryRight;
        y2L *= block.voice2Left;
        y2R *= block.voice2Right;
        double wetL = block.voice1Left * y1L + y2L;
        double wetR = block.voice1Right * y1R + y2R;

        voiceLowPass.processStereo (wetL, wetR);

        if (block.dryIn)
        {
            wetL += dryL;
            wetR += dryR;
            outputLowPass.processStereo (wetL, wetR);
        }
        else
        {
            outputLowPass.processStereo (wetL, wetR);
            wetL += dryL;
            wetR += dryR;
        }

        outputGainSmoother.processStereo (wetL, wetR);
        left[i] = toOutputSample (wetL);
        right[i] = toOutputSample (wetR);
    }
}
