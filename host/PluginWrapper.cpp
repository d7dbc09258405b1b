#include "PluginWrapper.h"

PluginWrapper::PluginWrapper (std::unique_ptr<juce::AudioProcessor> processorToDrive)
    : plugin (std::move (processorToDrive))
{
    jassert (plugin != nullptr);
    const auto& buses = plugin->getBusesLayout();
    currentLayout = { buses.getMainInputChannels(), buses.getMainOutputChannels() };
    // Room for the events a host might pass, so no callback has to grow it.
    midi.ensureSize (2048);
}

PluginWrapper::~PluginWrapper()
{
    release();
}

bool PluginWrapper::setLayout (const ChannelLayout& requested)
{
    if (! plugin->setBusesLayout (requested.busesLayout()))
        return false;

    currentLayout = requested;
    return true;
}

void PluginWrapper::initialise (double sampleRate)
{
    rate = sampleRate;
    plugin->setPlayConfigDetails (currentLayout.inputs, currentLayout.outputs, rate, initialBufferSize);
    plugin->prepareToPlay (rate, initialBufferSize);
    preparedSize.store (initialBufferSize);
    initialised = true;
}

void PluginWrapper::processCallback (float* const* channels, int numSamples)
{
    jassert (initialised);
    juce::ScopedNoDenormals noDenormals;
    const juce::ScopedLock callbackLock (plugin->getCallbackLock());

    // A host may send a longer block than it announced; the wrapper re-prepares
    // right here, with the lock held, so the processor never sees a block longer
    // than it was prepared for.
    if (numSamples > preparedSize.load())
    {
        plugin->setRateAndBufferSizeDetails (rate, numSamples);
        plugin->prepareToPlay (rate, numSamples);
        preparedSize.store (numSamples);
    }

    const int numChannels = juce::jmax (currentLayout.inputs, currentLayout.outputs);
    juce::AudioBuffer<float> buffer (channels, numChannels, numSamples);
    midi.clear();

    if (plugin->isSuspended())
    {
        for (int channel = 0; channel < currentLayout.outputs; ++channel)
            buffer.clear (channel, 0, numSamples);
    }
    else if (masterBypass.load())
    {
        plugin->processBlockBypassed (buffer, midi);
    }
    else
    {
        plugin->processBlock (buffer, midi);
    }
}

juce::MemoryBlock PluginWrapper::saveState()
{
    juce::MemoryBlock chunk;
    plugin->getStateInformation (chunk);
    return chunk;
}

void PluginWrapper::restoreState (const juce::MemoryBlock& chunk)
{
    plugin->setStateInformation (chunk.getData(), (int) chunk.getSize());
}

void PluginWrapper::release()
{
    if (initialised)
    {
        plugin->releaseResources();
        initialised = false;
    }
}
