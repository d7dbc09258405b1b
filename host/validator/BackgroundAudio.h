#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <thread>

/** An audio thread as a host runs one: blocks of noise through a prepared
    instance, back to back, with the instance's callback lock held for each,
    until stopped. Counts the blocks and the samples that came out not finite. */
class BackgroundAudio
{
public:
    BackgroundAudio (juce::AudioPluginInstance& instance, int blockSize);
    ~BackgroundAudio();

    void stop();

    long blocksProcessed() const noexcept { return blocks.load(); }
    long nonFiniteSamples() const noexcept { return badSamples.load(); }

private:
    void run();

    juce::AudioPluginInstance& plugin;
    const int blockSize;
    std::atomic<bool> keepRunning { true };
    std::atomic<long> blocks { 0 }, badSamples { 0 };
    std::thread thread;
};
