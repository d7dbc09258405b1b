#include "dsp/SmartHarmonizer.h"

#include <array>
#include <cmath>

namespace
{
struct ParameterSpec
{
    const char* name;
    float defaultValue;
};

constexpr std::array<ParameterSpec, SmartHarmonizer::NumParameters> parameterSpecs {{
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
} // namespace

SmartHarmonizer::SmartHarmonizer()
{
    moduleName = "SmartHarmonizer";
    numParameters = NumParameters;
    parameters = new float[NumParameters] {};

    for (int i = 0; i < NumParameters; ++i)
        setParameter (i, getDefaultParameterValue (i));

    reset();
    resetSmoothing();
}

SmartHarmonizer::~SmartHarmonizer()
{
    delete[] parameters;
    delete[] leftInputCopy;
    delete[] rightInputCopy;
}

void SmartHarmonizer::setSampleRate (float newSampleRate)
{
    sampleRate = newSampleRate;
}

void SmartHarmonizer::reset() {}
void SmartHarmonizer::resetSmoothing() {}
void SmartHarmonizer::update() {}

void SmartHarmonizer::processStereo (float*, float*, int) {}
void SmartHarmonizer::processMono (float*, int) {}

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
        case LowpassFreq:        setLowpassFrequency ((std::pow (81.0f, x) - 1.0f) * 0.0125f * 19900.0f + 100.0f); break;
        case Level:              setOutputGain (2.0f * x); break;
        case LinkOn:             setLinkOn (x > 0.5f); break;
        case ReferenceFrequency: setReferenceFrequency (static_cast<float> (roundHalfAway (80.0f * x + 400.0f))); break;
        default: break;
    }
}

void SmartHarmonizer::updateParameter (int) {}

float SmartHarmonizer::getDefaultParameterValue (int index)
{
    return isParameterIndex (index) ? parameterSpecs[static_cast<size_t> (index)].defaultValue : 0.0f;
}

juce::String SmartHarmonizer::getParameterName (int index)
{
    return isParameterIndex (index) ? juce::String (parameterSpecs[static_cast<size_t> (index)].name) : juce::String();
}

void SmartHarmonizer::setMaxBlockSize (int numSamples, bool reallocate)
{
    maxBlockSize = numSamples;
    allocateBuffers (numSamples, reallocate);
}

void SmartHarmonizer::allocateBuffers (int numSamples, bool reallocate)
{
    const int n = numSamples > 0 ? numSamples : 0;

    if (reallocate || n > inputCopyCapacity)
    {
        delete[] leftInputCopy;
        delete[] rightInputCopy;
        leftInputCopy = new float[static_cast<size_t> (n > 0 ? n : 1)] {};
        rightInputCopy = new float[static_cast<size_t> (n > 0 ? n : 1)] {};
        inputCopyCapacity = n;
    }

    std::fill (leftInputCopy, leftInputCopy + n, 0.0f);
    std::fill (rightInputCopy, rightInputCopy + n, 0.0f);
}

void SmartHarmonizer::applyAllParameters()
{
    onApplied = onRequested;
    wetGain = onApplied ? 1.0f : 0.0f;
    bypassDryGain = onApplied ? 0.0f : 1.0f;
    bypassState = onApplied ? bypassOn : bypassOff;
}

void SmartHarmonizer::process (float* left, float* right, int numSamples)
{
    const int mode = getChannelMode();

    if (mode == 1 && numSamples > 0 && left != right)
        std::copy (left, left + numSamples, right);

    if (mode == 1 || mode == 2)
        processStereo (left, right, numSamples);
}

void SmartHarmonizer::setDryGain (float gain)               { dryGain = gain; }
void SmartHarmonizer::setHarmony1Note (int index)           { harmony1NoteIndex = index; }
void SmartHarmonizer::setHarmony2Note (int index)           { harmony2NoteIndex = index; }
void SmartHarmonizer::setHarmony1Gain (float gain)          { harmony1Gain = gain; }
void SmartHarmonizer::setHarmony2Gain (float gain)          { harmony2Gain = gain; }
void SmartHarmonizer::setHarmony1DelayMs (float ms)         { harmony1DelayMs = ms; }
void SmartHarmonizer::setHarmony2DelayMs (float ms)         { harmony2DelayMs = ms; }
void SmartHarmonizer::setLowpassDryIn (bool shouldPassDry)  { lowpassDryIn = shouldPassDry; }
void SmartHarmonizer::setLowpassFrequency (float hz)        { lowpassFrequency = hz; }
void SmartHarmonizer::setOutputGain (float gain)            { outputGain = gain; }
void SmartHarmonizer::setLinkOn (bool shouldLink)           { linkOn = shouldLink; }
void SmartHarmonizer::setReferenceFrequency (float hz)      { referenceFrequency = hz; }
