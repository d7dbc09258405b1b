#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

/** A processor with behaviour simple enough to predict exactly, that records
    how the host drives it: every output channel is input channel 0 (or its
    own input) times the "gain" parameter, and each preparation is noted with
    its size, its thread and whether the callback lock was held. */
class ProbeProcessor : public juce::AudioProcessor
{
public:
    struct Preparation
    {
        double sampleRate;
        int blockSize;
        std::thread::id thread;
        bool callbackLockHeld;
    };

    /** What the probe saw; it outlives the probe, so a test can read it
        after the host has deleted the instance. */
    struct Log
    {
        std::vector<Preparation> preparations;
        std::vector<int> processedSizes;
        std::vector<std::thread::id> gainChangeThreads;
        bool callbackLockHeldInFirstBlock = false;
        std::thread::id audioThread;
        std::mutex gainChangeLock;
    };

    explicit ProbeProcessor (Log& logToWrite);
    ~ProbeProcessor() override;

    Log& log;

    juce::AudioParameterFloat* gain = nullptr;

    /** Whether another thread can take the callback lock right now. */
    bool callbackLockIsFree();

    const juce::String getName() const override { return "Probe"; }
    void prepareToPlay (double sampleRate, int samplesPerBlock) override;
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 3; }
    int getCurrentProgram() override { return currentProgram; }
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override { return "program " + juce::String (index); }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override;
    void setStateInformation (const void*, int) override;

private:
    class GainListener;
    int currentProgram = 0;
    std::unique_ptr<GainListener> gainListener;
};
