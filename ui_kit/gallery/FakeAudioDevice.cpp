/*
 * Implements a fake device type, the devices it creates and a manager that installs only these
 * types. The manager makes one DeviceType per TypeSpec. The JUCE manager asks that type for device
 * names and calls createDevice, which copies the spec found for the output name and the spec found
 * for the input name into one Device. open must succeed before start takes a callback, and close
 * always stops first. runCallback then drives one block on the calling thread.
 */
#include "FakeAudioDevice.h"

namespace FakeAudio
{
// A device opened with no output spec, such as an input-only "Mono Mic", takes its name from the
// input spec.
Device::Device (const juce::String& nameOfType, const DeviceSpec& outputs, const DeviceSpec& inputs)
    : juce::AudioIODevice (outputs.name.isNotEmpty() ? outputs.name : inputs.name, nameOfType),
      outputSpec (outputs),
      inputSpec (inputs)
{
}

Device::~Device()
{
    // close stops first, so an attached callback hears audioDeviceStopped before the device is
    // gone.
    close();
}

juce::String Device::open (const juce::BigInteger& inputChannels, const juce::BigInteger& outputChannels,
                           double newSampleRate, int bufferSizeSamples)
{
    // Reopening starts from a stopped, closed device, so any previous callback is told it stopped.
    close();
    // The output spec's error wins over the input's. Any error leaves the device closed and is
    // also what getLastError reports.
    lastError = outputSpec.openError.isNotEmpty() ? outputSpec.openError : inputSpec.openError;
    if (lastError.isNotEmpty())
        return lastError;

    activeInputs = inputChannels;
    // Bits from the spec's channel count up to 256 are cleared. For example, asking for bits 0 to
    // 3 on "Studio", which has two inputs, keeps only bits 0 and 1.
    activeInputs.setRange (inputSpec.inputChannelNames.size(), 256, false);
    activeOutputs = outputChannels;
    activeOutputs.setRange (outputSpec.outputChannelNames.size(), 256, false);
    // A rate of zero or less takes the first listed rate. A positive rate is kept even when it is
    // not in the list.
    sampleRate = newSampleRate > 0 ? newSampleRate : outputSpec.sampleRates[0];
    // An unlisted size falls back to the default, so 300 becomes 256.
    bufferSize = outputSpec.bufferSizes.contains (bufferSizeSamples) ? bufferSizeSamples : outputSpec.defaultBufferSize;
    opened = true;
    return {};
}

void Device::close()
{
    stop();
    opened = false;
}

void Device::start (juce::AudioIODeviceCallback* newCallback)
{
    // A null callback is ignored and leaves any current callback in place.
    if (! opened || newCallback == nullptr)
        return;

    // The callback is prepared before it is stored, so no runCallback reaches it unprepared.
    newCallback->audioDeviceAboutToStart (this);
    callback = newCallback;
}

void Device::stop()
{
    // exchange clears the pointer before notifying, so audioDeviceStopped runs at most once per
    // start and isPlaying is already false during it.
    if (auto* old = std::exchange (callback, nullptr))
        old->audioDeviceStopped();
}

bool Device::showControlPanel()
{
    // The count lets a caller check how often the panel was requested.
    ++controlPanelShown;
    return false;
}

juce::AudioBuffer<float> Device::runCallback (float inputValue, int numSamples)
{
    // Each buffer has at least one channel, so an empty channel set still yields a valid buffer.
    // With no active outputs the result is one silent channel.
    const int numInputs = activeInputs.countNumberOfSetBits();
    const int numOutputs = activeOutputs.countNumberOfSetBits();
    juce::AudioBuffer<float> inputs (juce::jmax (1, numInputs), numSamples);
    juce::AudioBuffer<float> outputs (juce::jmax (1, numOutputs), numSamples);
    outputs.clear();

    // Active channels are packed from index 0 whatever their bit positions.
    for (int ch = 0; ch < numInputs; ++ch)
        juce::FloatVectorOperations::fill (inputs.getWritePointer (ch), inputValue, numSamples);

    // With no started callback, the returned block is silence.
    if (callback != nullptr)
        callback->audioDeviceIOCallbackWithContext (inputs.getArrayOfReadPointers(), numInputs,
                                                    outputs.getArrayOfWritePointers(), numOutputs,
                                                    numSamples, {});
    return outputs;
}

//==============================================================================
DeviceType::DeviceType (TypeSpec typeSpec)
    : juce::AudioIODeviceType (typeSpec.name),
      spec (std::move (typeSpec))
{
}

juce::StringArray DeviceType::getDeviceNames (bool wantInputNames) const
{
    juce::StringArray names;
    for (const auto& d : spec.devices)
    {
        // With shared inputs and outputs every device is listed both ways. For studioType the
        // outputs are {"Studio"} and the inputs are {"Studio", "Mono Mic"}.
        const bool offers = ! spec.separateInputsAndOutputs
                         || (wantInputNames ? ! d.inputChannelNames.isEmpty() : ! d.outputChannelNames.isEmpty());
        if (offers)
            names.add (d.name);
    }
    return names;
}

int DeviceType::getDefaultDeviceIndex (bool) const
{
    // The first listed name is the default in either direction.
    return 0;
}

int DeviceType::getIndexOfDevice (juce::AudioIODevice* device, bool asInput) const
{
    // Devices that this fake did not create give -1.
    auto* fake = dynamic_cast<Device*> (device);
    if (fake == nullptr)
        return -1;

    if (! spec.separateInputsAndOutputs)
        return getDeviceNames (false).indexOf (fake->getName());

    // Each side is looked up in its own direction's list, so "Mono Mic" as an input has index 1.
    return getDeviceNames (asInput).indexOf (asInput ? fake->inputDeviceName() : fake->outputDeviceName());
}

const DeviceSpec* DeviceType::find (const juce::String& name) const
{
    for (const auto& d : spec.devices)
        if (d.name == name)
            return &d;
    return nullptr;
}

juce::AudioIODevice* DeviceType::createDevice (const juce::String& outputDeviceName, const juce::String& inputDeviceName)
{
    // An unknown or empty name finds nothing. For duplicate names the first spec wins.
    const auto* outputs = find (outputDeviceName);
    const auto* inputs = find (inputDeviceName);

    if (outputs == nullptr && inputs == nullptr)
        return nullptr;

    // A side with no match gets an empty spec: no name, no channels, and the default rates and
    // buffer sizes.
    static const DeviceSpec none;
    return new Device (getTypeName(), outputs != nullptr ? *outputs : none, inputs != nullptr ? *inputs : none);
}

//==============================================================================
DeviceManager::DeviceManager (std::vector<TypeSpec> types)
    : typeSpecs (std::move (types))
{
}

void DeviceManager::createAudioDeviceTypes (juce::OwnedArray<juce::AudioIODeviceType>& types)
{
    // Each call builds new types from copies of the specs, so their scan counters start at zero.
    for (const auto& spec : typeSpecs)
        types.add (new DeviceType (spec));
}

std::unique_ptr<DeviceManager> makeOpenedManager (std::vector<TypeSpec> types, int inputChannels, int outputChannels)
{
    auto manager = std::make_unique<DeviceManager> (std::move (types));
    // There is no saved state, and selecting the default device on failure is requested.
    manager->initialise (inputChannels, outputChannels, nullptr, true);
    return manager;
}

TypeSpec studioType()
{
    DeviceSpec studio;
    studio.name = "Studio";
    studio.inputChannelNames = { "In 1", "In 2" };
    studio.outputChannelNames = { "Out 1", "Out 2" };

    DeviceSpec mic;
    mic.name = "Mono Mic";
    mic.inputChannelNames = { "Mic" };

    // Inputs and outputs are separate, so "Mono Mic" is offered only as an input.
    return { "Fake Audio", { studio, mic }, true };
}
} // namespace FakeAudio
