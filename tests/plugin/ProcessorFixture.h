#pragma once

#include "plugin/PavloreCorvanthilAudioProcessor.h"
#include "RecordingEngine.h"

#include <gtest/gtest.h>

#include <memory>

/** A processor in one channel layout, driven like a host wrapper drives it,
    with a recording stand-in in place of the harmonizer. */
struct RecordedProcessor
{
    explicit RecordedProcessor (int inputs = 2, int outputs = 2)
        : processor (std::make_unique<PavloreCorvanthilAudioProcessor>())
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (juce::AudioChannelSet::canonicalChannelSet (inputs));
        layout.outputBuses.add (juce::AudioChannelSet::canonicalChannelSet (outputs));
        EXPECT_TRUE (processor->setBusesLayout (layout));
        processor->useEngineForTesting (engine);
    }

    ~RecordedProcessor()
    {
        processor.reset();
    }

    int numChannels() const
    {
        return juce::jmax (processor->getTotalNumInputChannels(), processor->getTotalNumOutputChannels());
    }

    /** Runs one block the way a wrapper does: under the callback lock. */
    void process (juce::AudioBuffer<float>& buffer)
    {
        juce::MidiBuffer midi;
        const juce::ScopedLock sl (processor->getCallbackLock());
        processor->processBlock (buffer, midi);
    }

    /** A block whose channel c holds c + 1 + sample / 1000. */
    juce::AudioBuffer<float> rampBlock (int numSamples) const
    {
        juce::AudioBuffer<float> buffer (numChannels(), numSamples);
        for (int c = 0; c < buffer.getNumChannels(); ++c)
            for (int i = 0; i < numSamples; ++i)
                buffer.setSample (c, i, (float) (c + 1) + (float) i / 1000.0f);
        return buffer;
    }

    void processRamp (int numSamples)
    {
        auto buffer = rampBlock (numSamples);
        process (buffer);
    }

    RecordingEngine engine;
    std::unique_ptr<PavloreCorvanthilAudioProcessor> processor;
};
