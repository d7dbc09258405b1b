/*
 * Runs the instance's processBlock on its own thread, in a loop, until stop clears keepRunning.
 * The instance must be prepared before this object is built, because the constructor starts the
 * thread at once.
 */
#include "BackgroundAudio.h"

#include <cmath>

BackgroundAudio::BackgroundAudio (juce::AudioPluginInstance& instance, int size)
    : plugin (instance), blockSize (size)
{
    thread = std::thread ([this] { run(); });
}

BackgroundAudio::~BackgroundAudio()
{
    stop();
}

void BackgroundAudio::stop()
{
    // The flag is cleared before the join so the loop ends after its current block; once joined,
    // the thread is no longer joinable, so a second call from the destructor does nothing.
    keepRunning.store (false);
    if (thread.joinable())
        thread.join();
}

void BackgroundAudio::run()
{
    const int channels = juce::jmax (plugin.getTotalNumInputChannels(), plugin.getTotalNumOutputChannels());
    juce::AudioBuffer<float> buffer (channels, blockSize);
    juce::MidiBuffer midi;
    // The fixed seed makes every run feed the same noise.
    juce::Random random (1234);

    while (keepRunning.load())
    {
        for (int c = 0; c < channels; ++c)
            for (int i = 0; i < blockSize; ++i)
                buffer.setSample (c, i, random.nextFloat() - 0.5f);

        {
            const juce::ScopedLock callbackLock (plugin.getCallbackLock());
            plugin.processBlock (buffer, midi);
        }

        long bad = 0;
        // Only output channels are checked; a buffer with more input channels keeps the extra
        // noise in channels that are never counted.
        for (int c = 0; c < plugin.getTotalNumOutputChannels(); ++c)
            for (int i = 0; i < blockSize; ++i)
                if (! std::isfinite (buffer.getSample (c, i)))
                    ++bad;
        badSamples += bad;
        ++blocks;
        std::this_thread::yield();
    }
}
