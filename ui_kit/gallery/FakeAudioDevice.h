#pragma once

// A stand-in for a sound card: a device type with devices of given channel
// names, rates and buffer sizes, an optional open error and control panel, and
// an audio callback that its owner (a test, the gallery) drives by hand.
// Installed through FakeAudioDeviceManager, so a real juce::AudioDeviceManager
// (and everything built on it) runs against it on a machine with no audio
// hardware.

#include <juce_audio_devices/juce_audio_devices.h>

#include <memory>
#include <vector>

namespace FakeAudio
{
struct DeviceSpec
{
    juce::String name;
    juce::StringArray inputChannelNames;
    juce::StringArray outputChannelNames;
    juce::Array<double> sampleRates { 44100.0, 48000.0 };
    juce::Array<int> bufferSizes { 128, 256, 512 };
    int defaultBufferSize = 256;
    /** Returned from open when not empty: the device never opens. */
    juce::String openError;
    bool hasControlPanel = false;
    /** The device reports a current rate of 0, as some drivers do. */
    bool reportsZeroRate = false;
};

struct TypeSpec
{
    juce::String name;
    std::vector<DeviceSpec> devices;
    bool separateInputsAndOutputs = true;
};

class Device : public juce::AudioIODevice
{
public:
    Device (const juce::String& nameOfType, const DeviceSpec& outputs, const DeviceSpec& inputs);
    ~Device() override;

    juce::StringArray getOutputChannelNames() override { return outputSpec.outputChannelNames; }
    juce::StringArray getInputChannelNames() override { return inputSpec.inputChannelNames; }
    juce::Array<double> getAvailableSampleRates() override { return outputSpec.sampleRates; }
    juce::Array<int> getAvailableBufferSizes() override { return outputSpec.bufferSizes; }
    int getDefaultBufferSize() override { return outputSpec.defaultBufferSize; }

    juce::String open (const juce::BigInteger& inputChannels, const juce::BigInteger& outputChannels,
                       double sampleRate, int bufferSizeSamples) override;
    void close() override;
    bool isOpen() override { return opened; }
    void start (juce::AudioIODeviceCallback*) override;
    void stop() override;
    bool isPlaying() override { return callback != nullptr; }
    juce::String getLastError() override { return lastError; }

    int getCurrentBufferSizeSamples() override { return bufferSize; }
    double getCurrentSampleRate() override { return outputSpec.reportsZeroRate ? 0.0 : sampleRate; }
    int getCurrentBitDepth() override { return 32; }
    juce::BigInteger getActiveOutputChannels() const override { return activeOutputs; }
    juce::BigInteger getActiveInputChannels() const override { return activeInputs; }
    int getOutputLatencyInSamples() override { return 0; }
    int getInputLatencyInSamples() override { return 0; }

    bool hasControlPanel() const override { return outputSpec.hasControlPanel; }
    bool showControlPanel() override;

    /** Runs one audio callback of numSamples with every active input channel
        held at inputValue; returns what the callback wrote to the active
        outputs. */
    juce::AudioBuffer<float> runCallback (float inputValue, int numSamples);

    /** The devices of the type that this one opened as its output and input. */
    const juce::String& outputDeviceName() const { return outputSpec.name; }
    const juce::String& inputDeviceName() const { return inputSpec.name; }

    int controlPanelShown = 0;

private:
    DeviceSpec outputSpec, inputSpec;
    juce::AudioIODeviceCallback* callback = nullptr;
    bool opened = false;
    juce::String lastError;
    double sampleRate = 0.0;
    int bufferSize = 0;
    juce::BigInteger activeInputs, activeOutputs;
};

class DeviceType : public juce::AudioIODeviceType
{
public:
    explicit DeviceType (TypeSpec spec);

    void scanForDevices() override { ++scans; }
    juce::StringArray getDeviceNames (bool wantInputNames) const override;
    int getDefaultDeviceIndex (bool forInput) const override;
    int getIndexOfDevice (juce::AudioIODevice*, bool asInput) const override;
    bool hasSeparateInputsAndOutputs() const override { return spec.separateInputsAndOutputs; }
    juce::AudioIODevice* createDevice (const juce::String& outputDeviceName, const juce::String& inputDeviceName) override;

    int scans = 0;

private:
    const DeviceSpec* find (const juce::String& name) const;

    TypeSpec spec;
};

/** A device manager that offers only the given fake device types. */
class DeviceManager : public juce::AudioDeviceManager
{
public:
    explicit DeviceManager (std::vector<TypeSpec> types);

    /** The open fake device, or nullptr. */
    Device* device() { return dynamic_cast<Device*> (getCurrentAudioDevice()); }

protected:
    void createAudioDeviceTypes (juce::OwnedArray<juce::AudioIODeviceType>&) override;

private:
    std::vector<TypeSpec> typeSpecs;
};

/** A manager over the given types, initialised with up to this many input
    and output channels on the first type's default device. */
std::unique_ptr<DeviceManager> makeOpenedManager (std::vector<TypeSpec> types, int inputChannels = 2,
                                                  int outputChannels = 2);

/** One type, "Fake Audio", with a stereo-in stereo-out "Studio" device and a
    "Mono Mic" input with one channel. */
TypeSpec studioType();
} // namespace FakeAudio
