/*
 * Implements a test processor that records into a shared Log what a host does to it. It logs each
 * prepareToPlay's rate, block size, thread and callback-lock state, each processed block size, the
 * first block's thread and lock state, and every thread that changed the gain. Processing copies
 * input channel 0 into any extra output and scales every channel by the gain. Programs and saved
 * state both set that gain, so output samples reveal what the host applied.
 */
#include "ProbeProcessor.h"

#include <future>

class ProbeProcessor::GainListener : public juce::AudioProcessorParameter::Listener
{
public:
    explicit GainListener (ProbeProcessor& p) : probe (p) {}

    void parameterValueChanged (int, float) override
    {
        // Gain changes may come from any thread, so this vector is the one part of the log guarded
        // by a mutex.
        const std::lock_guard<std::mutex> scoped (probe.log.gainChangeLock);
        probe.log.gainChangeThreads.push_back (std::this_thread::get_id());
    }
    void parameterGestureChanged (int, bool) override {}

private:
    ProbeProcessor& probe;
};

ProbeProcessor::ProbeProcessor (Log& logToWrite)
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      log (logToWrite)
{
    // addParameter gives the processor ownership of the parameter, and gain is kept for direct
    // access.
    addParameter (gain = new juce::AudioParameterFloat ("GAIN", "gain", 0.0f, 1.0f, 1.0f));
    gainListener = std::make_unique<GainListener> (*this);
    gain->addListener (gainListener.get());
}

ProbeProcessor::~ProbeProcessor()
{
    // The listener is detached here, before gainListener is destroyed along with the other
    // members.
    gain->removeListener (gainListener.get());
}

bool ProbeProcessor::callbackLockIsFree()
{
    // The lock is re-entrant, so only another thread can tell whether it is held.
    return std::async (std::launch::async, [this] {
        // If the calling thread holds the lock, tryEnter on this fresh thread fails, so false
        // means the lock is held by the caller or by any other thread.
        const bool entered = getCallbackLock().tryEnter();
        if (entered)
            getCallbackLock().exit();
        return entered;
    }).get();
}

void ProbeProcessor::prepareToPlay (double sampleRate, int samplesPerBlock)
{
    // The lock state is sampled inside the call, so it shows whether the wrapper prepared the
    // processor under the callback lock.
    log.preparations.push_back ({ sampleRate, samplesPerBlock, std::this_thread::get_id(), ! callbackLockIsFree() });
}

void ProbeProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    // An empty size log marks the first block, and only then are the lock state and the audio
    // thread recorded.
    if (log.processedSizes.empty())
    {
        log.callbackLockHeldInFirstBlock = ! callbackLockIsFree();
        log.audioThread = std::this_thread::get_id();
    }
    log.processedSizes.push_back (buffer.getNumSamples());

    const int inputs = getTotalNumInputChannels();
    // For mono in and stereo out, channel 1 receives a copy of channel 0 before the gain, so both
    // outputs carry the same scaled signal.
    for (int channel = inputs; channel < getTotalNumOutputChannels(); ++channel)
        buffer.copyFrom (channel, 0, buffer, 0, 0, buffer.getNumSamples());
    buffer.applyGain (gain->get());
}

bool ProbeProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto in = layouts.getMainInputChannelSet();
    const auto out = layouts.getMainOutputChannelSet();
    if (out == juce::AudioChannelSet::mono())
        return in == juce::AudioChannelSet::mono();
    if (out == juce::AudioChannelSet::stereo())
        return in == juce::AudioChannelSet::mono() || in == juce::AudioChannelSet::stereo();
    return false;
}

void ProbeProcessor::setCurrentProgram (int index)
{
    currentProgram = index;
    // The gain is the program index times 0.25, so program 2 gives 0.5.
    gain->setValueNotifyingHost ((float) index * 0.25f);
}

void ProbeProcessor::getStateInformation (juce::MemoryBlock& block)
{
    juce::XmlElement state ("probe");
    state.setAttribute ("gain", (double) gain->get());
    state.setAttribute ("program", currentProgram);
    copyXmlToBinary (state, block);
}

void ProbeProcessor::setStateInformation (const void* data, int size)
{
    // Data that does not decode as this binary XML form is ignored, and gain and program keep
    // their values.
    if (const auto state = getXmlFromBinary (data, size))
    {
        currentProgram = state->getIntAttribute ("program");
        gain->setValueNotifyingHost ((float) state->getDoubleAttribute ("gain"));
    }
}
