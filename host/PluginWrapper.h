#pragma once

#include "ChannelLayout.h"

#include <atomic>
#include <memory>

/** Drives one processor the way the plug-in format's wrapper does in a host:
    preparation with the host rate and its current buffer size (1024 until a
    block has arrived), re-preparation inside the audio callback when a block
    longer than any prepared so far arrives, the callback lock held for each
    whole callback, silence while the processor is suspended, the framework's
    bypassed processing while the host's master bypass is on, and the state
    chunk exactly as the processor writes it.

    Threads: construction, setLayout, initialise, the state chunk and release
    on the main (message) thread; processCallback on the audio thread;
    setMasterBypass on any thread. */
class PluginWrapper
{
public:
    /** The buffer size a host reports before it has sent its first block. */
    static constexpr int initialBufferSize = 1024;

    explicit PluginWrapper (std::unique_ptr<juce::AudioProcessor> processorToDrive);
    ~PluginWrapper();

    juce::AudioProcessor& processor() noexcept { return *plugin; }

    /** Asks the processor for the layout and applies it; false when refused. */
    bool setLayout (const ChannelLayout& layout);
    const ChannelLayout& layout() const noexcept { return currentLayout; }

    /** Prepares the processor as the wrapper does when the plug-in is initialised. */
    void initialise (double sampleRate);
    bool isInitialised() const noexcept { return initialised; }

    /** One audio callback. `channels` holds max(inputs, outputs) channels of
        at least `numSamples` samples: inputs in, outputs out, in place. */
    void processCallback (float* const* channels, int numSamples);

    void setMasterBypass (bool shouldBypass) noexcept { masterBypass.store (shouldBypass); }

    /** The largest block size the processor has been prepared with. */
    int largestPreparedSize() const noexcept { return preparedSize.load(); }

    /** The processor's state chunk, byte for byte. */
    juce::MemoryBlock saveState();
    void restoreState (const juce::MemoryBlock& chunk);

    /** Releases the processor's resources, as when the host stops the plug-in. */
    void release();

private:
    std::unique_ptr<juce::AudioProcessor> plugin;
    ChannelLayout currentLayout { 2, 2 };
    double rate = 44100.0;
    bool initialised = false;
    std::atomic<int> preparedSize { 0 };
    std::atomic<bool> masterBypass { false };
    juce::MidiBuffer midi;

    JUCE_DECLARE_NON_COPYABLE (PluginWrapper)
};
