#include "plugin/PavloreCorvanthilAudioProcessor.h"

#include "plugin/SharedConstants.h"
#include "editor/PavloreCorvanthilAudioProcessorEditor.h"

#include <iterator>
#include <string_view>
#include <utility>

namespace
{
    // The processor hands the engine each value under its row's index in the
    // parameter table. A row moved in the table but not in the engine's
    // indices (or the other way round) would send every value to the wrong
    // control of the engine, so every engine index is checked against the
    // name of the row it stands for.
    constexpr std::pair<int, std::string_view> engineIndexNames[] = {
        { SmartHarmonizer::OnBypass, "onBypass" },
        { SmartHarmonizer::DryLevel, "dryLevel" },
        { SmartHarmonizer::DryPanning, "dryPanning" },
        { SmartHarmonizer::Key, "key" },
        { SmartHarmonizer::Scale, "scale" },
        { SmartHarmonizer::Harmony1Note, "harmony1Note" },
        { SmartHarmonizer::Harmony1Level, "harmony1Level" },
        { SmartHarmonizer::Harmony1Panning, "harmony1Panning" },
        { SmartHarmonizer::Harmony1Delay, "harmony1Delay" },
        { SmartHarmonizer::Harmony2Note, "harmony2Note" },
        { SmartHarmonizer::Harmony2Level, "harmony2Level" },
        { SmartHarmonizer::Harmony2Panning, "harmony2Panning" },
        { SmartHarmonizer::Harmony2Delay, "harmony2Delay" },
        { SmartHarmonizer::LowpassDryIn, "lowpassDryIn" },
        { SmartHarmonizer::LowpassFreq, "lowpassFreq" },
        { SmartHarmonizer::Level, "level" },
        { SmartHarmonizer::LinkOn, "linkOn" },
        { SmartHarmonizer::ReferenceFrequency, "referenceFrequency" },
    };

    constexpr bool everyEngineIndexNamesItsRow()
    {
        for (const auto& [index, name] : engineIndexNames)
            if (index < 0 || index >= ParameterTable::numParameters
                || name != ParameterTable::table[(size_t) index].name)
                return false;

        return true;
    }

    static_assert (SmartHarmonizer::NumParameters == ParameterTable::numParameters
                       && std::size (engineIndexNames) == (size_t) ParameterTable::numParameters,
                   "the engine and the processor must have the same parameters");
    static_assert (everyEngineIndexNamesItsRow(), "the engine and the processor must agree on the parameter order");

    // Every float parameter runs from 0 to 1, so its plain value is its
    // normalised value; the fine interval keeps five decimals meaningful in
    // stored documents.
    const juce::NormalisableRange<float> unitRange (0.0f, 1.0f, 0.00001f);

    std::unique_ptr<juce::RangedAudioParameter> makeParameter (int index)
    {
        const auto& entry = ParameterTable::entry (index);
        const juce::ParameterID id (ParameterTable::identifier (index));

        switch (entry.kind)
        {
            case ParameterTable::Kind::toggle:
                return std::make_unique<juce::AudioParameterBool> (id, entry.name, entry.defaultValue >= 0.5f);
            case ParameterTable::Kind::choice:
                return std::make_unique<juce::AudioParameterChoice> (id, entry.name, ParameterTable::choices (index),
                                                                     juce::roundToInt (entry.defaultValue));
            case ParameterTable::Kind::number:
            default:
                return std::make_unique<juce::AudioParameterFloat> (id, entry.name, unitRange, entry.defaultValue);
        }
    }

    template <typename ParameterType>
    void bindParameter (ParameterType*& member, juce::RangedAudioParameter* parameter)
    {
        member = dynamic_cast<ParameterType*> (parameter);
        jassert (member != nullptr);
    }
}

//==============================================================================
PavloreCorvanthilAudioProcessor::PavloreCorvanthilAudioProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      presetExtension (Zorvan::presetExtension)
{
    createParameters();

    needsModifiedCheck = false;
    needsControlRefresh = false;
    needsPresetRefresh = false;
    dspParametersInitialised = false;
    blockSize = 512;
    maxBlockSize = 0;

    initialisePrograms();
    isPrepared = false;
}

PavloreCorvanthilAudioProcessor::~PavloreCorvanthilAudioProcessor()
{
    for (auto* parameter : parameterObjects)
        if (parameter != nullptr)
            parameter->removeListener (this);
}

void PavloreCorvanthilAudioProcessor::createParameters()
{
    for (int index = 0; index < numParameters; ++index)
    {
        auto parameter = makeParameter (index);
        auto* raw = parameter.get();
        addParameter (parameter.release());
        parameterObjects[(size_t) index] = raw;
        parameterInfos.add (new ParameterInfo (ParameterInfo::fromParameter (index, *raw)));
        raw->addListener (this);
    }

    using H = SmartHarmonizer;
    bindParameter (onBypass, parameterObjects[H::OnBypass]);
    bindParameter (dryLevel, parameterObjects[H::DryLevel]);
    bindParameter (dryPanning, parameterObjects[H::DryPanning]);
    bindParameter (key, parameterObjects[H::Key]);
    bindParameter (scale, parameterObjects[H::Scale]);
    bindParameter (harmony1Note, parameterObjects[H::Harmony1Note]);
    bindParameter (harmony1Level, parameterObjects[H::Harmony1Level]);
    bindParameter (harmony1Panning, parameterObjects[H::Harmony1Panning]);
    bindParameter (harmony1Delay, parameterObjects[H::Harmony1Delay]);
    bindParameter (harmony2Note, parameterObjects[H::Harmony2Note]);
    bindParameter (harmony2Level, parameterObjects[H::Harmony2Level]);
    bindParameter (harmony2Panning, parameterObjects[H::Harmony2Panning]);
    bindParameter (harmony2Delay, parameterObjects[H::Harmony2Delay]);
    bindParameter (lowpassDryIn, parameterObjects[H::LowpassDryIn]);
    bindParameter (lowpassFreq, parameterObjects[H::LowpassFreq]);
    bindParameter (level, parameterObjects[H::Level]);
    bindParameter (linkOn, parameterObjects[H::LinkOn]);
    bindParameter (referenceFrequency, parameterObjects[H::ReferenceFrequency]);
}

//==============================================================================
const juce::String PavloreCorvanthilAudioProcessor::getName() const { return "Pavlore Corvanthil"; }
void PavloreCorvanthilAudioProcessor::releaseResources() {}
double PavloreCorvanthilAudioProcessor::getTailLengthSeconds() const { return 0.0; }
bool PavloreCorvanthilAudioProcessor::acceptsMidi() const { return false; }
bool PavloreCorvanthilAudioProcessor::producesMidi() const { return false; }
bool PavloreCorvanthilAudioProcessor::isMidiEffect() const { return false; }
bool PavloreCorvanthilAudioProcessor::hasEditor() const { return true; }
void PavloreCorvanthilAudioProcessor::changeProgramName (int, const juce::String&) {}
void PavloreCorvanthilAudioProcessor::parameterGestureChanged (int, bool) {}

juce::AudioProcessorEditor* PavloreCorvanthilAudioProcessor::createEditor()
{
    return new PavloreCorvanthilAudioProcessorEditor (*this);
}

bool PavloreCorvanthilAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto input = layouts.getMainInputChannelSet();
    const auto output = layouts.getMainOutputChannelSet();

    if (output == juce::AudioChannelSet::mono())
        return input == juce::AudioChannelSet::mono();
    if (output == juce::AudioChannelSet::stereo())
        return input == juce::AudioChannelSet::mono() || input == juce::AudioChannelSet::stereo();
    return false;
}

//==============================================================================
void PavloreCorvanthilAudioProcessor::prepareToPlay (double sampleRate, int samplesPerBlock)
{
    // Hosts call this on the message thread at start and on the audio thread
    // when a longer block arrives; the callback lock keeps it from meeting a
    // bulk change's push into the engine.
    const juce::ScopedLock sl (getCallbackLock());

    // A host that reports no rate or no block size still gets an engine that
    // can run: it must never divide by zero or hold empty buffers.
    const auto rate = (std::isfinite (sampleRate) && sampleRate > 0.0) ? sampleRate : 44100.0;
    blockSize = juce::jmax (1, samplesPerBlock);

    const bool grew = blockSize > maxBlockSize;
    if (grew)
        maxBlockSize = blockSize;

    engine->setSampleRate ((float) rate);
    engine->setMaxBlockSize (blockSize, grew);
    pushParametersToDsp();
    isPrepared = true;
}

void PavloreCorvanthilAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    const juce::ScopedNoDenormals noDenormals;

    const auto numSamples = buffer.getNumSamples();
    const auto numChannels = buffer.getNumChannels();
    const auto numOutputs = juce::jmin (getTotalNumOutputChannels(), numChannels);

    for (auto channel = getTotalNumInputChannels(); channel < numOutputs; ++channel)
        buffer.clear (channel, 0, numSamples);

    if (! isPrepared.load (std::memory_order_acquire))
        return;

    if (isSuspended())
    {
        for (int channel = 0; channel < numOutputs; ++channel)
            buffer.clear (channel, 0, numSamples);
        return;
    }

    applyPendingChanges();

    if (numChannels == 0)
        return;

    // The engine's buffers hold maxBlockSize samples. A host that sends a
    // longer block without preparing again gets it processed in slices
    // instead of an overrun.
    const auto slice = juce::jmax (1, maxBlockSize);
    for (int start = 0; start < numSamples; start += slice)
        processPreparedBlock (buffer, start, juce::jmin (slice, numSamples - start));
}

void PavloreCorvanthilAudioProcessor::processPreparedBlock (juce::AudioBuffer<float>& buffer,
                                                            int startSample, int numSamples) noexcept
{
    auto* left = buffer.getWritePointer (0, startSample);

    if (getTotalNumOutputChannels() >= 2 && buffer.getNumChannels() >= 2)
    {
        auto* right = buffer.getWritePointer (1, startSample);

        // A mono source feeds both sides, so the voices can be panned into a
        // stereo mix.
        if (getTotalNumInputChannels() <= 1)
            juce::FloatVectorOperations::copy (right, left, numSamples);

        engine->processStereo (left, right, numSamples);
    }
    else
    {
        engine->processMono (left, numSamples);
    }
}

//==============================================================================
void PavloreCorvanthilAudioProcessor::parameterValueChanged (int parameterIndex, float newValue)
{
    if (! ParameterTable::isValidIndex (parameterIndex))
        return;

    onParameterChanged (parameterIndex, newValue);
    needsModifiedCheck = true;
}

void PavloreCorvanthilAudioProcessor::onParameterChanged (int index, float)
{
    if (! ParameterTable::isValidIndex (index))
        return;

    // What is stored and sent on is the value the parameter settled on, not
    // the raw value a host sent: a switch set to 0.3 is off everywhere (page,
    // document, editor and engine), and a choice keeps the index it snapped to.
    const auto& info = *parameterInfos.getUnchecked (index);
    const auto live = parameterObjects[(size_t) index]->getValue();
    const auto stored = info.storedForm (live);
    const auto forEngine = info.engineForm (live);
    if (! stored.has_value() || ! forEngine.has_value())
        return;

    storedValue (currentProgram.load(), currentPage(), index).store (*stored);
    needsControlRefresh = true;

    pendingValues[(size_t) index].store (*forEngine, std::memory_order_release);
    notifyDspParameterChanged (index);
}

void PavloreCorvanthilAudioProcessor::notifyDspParameterChanged (int index)
{
    if (ParameterTable::isValidIndex (index))
        pendingMarks[(size_t) index].store (true, std::memory_order_release);
}

void PavloreCorvanthilAudioProcessor::applyPendingChanges() noexcept
{
    const bool startSmoothing = dspParametersInitialised.load (std::memory_order_acquire);

    for (int index = 0; index < numParameters; ++index)
    {
        if (! pendingMarks[(size_t) index].exchange (false, std::memory_order_acq_rel))
            continue;

        engine->setParameter (index, pendingValues[(size_t) index].load (std::memory_order_acquire));
        if (startSmoothing)
            engine->updateParameter (index);
    }
}

void PavloreCorvanthilAudioProcessor::pushParametersToDsp()
{
    const juce::ScopedLock sl (getCallbackLock());

    // Marks are cleared before the values are read, so a change that lands
    // during the push stays pending and follows it.
    for (auto& mark : pendingMarks)
        mark.store (false, std::memory_order_release);

    engine->resetAll();
    for (int index = 0; index < numParameters; ++index)
    {
        const auto live = parameterInfos.getUnchecked (index)->engineForm (parameterObjects[(size_t) index]->getValue());
        engine->setParameter (index, live.value_or (getDefaultNormalisedValue (index)));
    }
    engine->applyAllParameters();

    dspParametersInitialised = true;
}

void PavloreCorvanthilAudioProcessor::pushParametersIfPrepared()
{
    if (isPrepared)
        pushParametersToDsp();
}

void PavloreCorvanthilAudioProcessor::setParameterValue (int index, float normalisedValue)
{
    if (auto* parameter = getParameterObject (index))
        parameter->setValueNotifyingHost (normalisedValue);
}

void PavloreCorvanthilAudioProcessor::performBulkChange (const std::function<void()>& change)
{
    // A host restoring state on its own thread and the editor switching pages
    // must not interleave, nor end each other's suspension.
    const juce::ScopedLock bulk (bulkChangeLock);

    if (bulkChangeDepth++ == 0)
        suspendProcessing (true);

    dspParametersInitialised = false;
    change();
    pushParametersIfPrepared();

    if (--bulkChangeDepth == 0)
        suspendProcessing (false);
}

float PavloreCorvanthilAudioProcessor::getDefaultNormalisedValue (int index) const
{
    if (index < 0 || index >= parameterInfos.size())
        return 0.0f;
    return parameterInfos.getUnchecked (index)->normalisedDefault();
}

juce::String PavloreCorvanthilAudioProcessor::getParameterInfoName (int index) const
{
    if (index < 0 || index >= parameterInfos.size())
        return {};
    return parameterInfos.getUnchecked (index)->name;
}

juce::RangedAudioParameter* PavloreCorvanthilAudioProcessor::getParameterObject (int index) const
{
    return ParameterTable::isValidIndex (index) ? parameterObjects[(size_t) index] : nullptr;
}

//==============================================================================
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new PavloreCorvanthilAudioProcessor();
}
