// A plug-in with faults on demand, to show that the validator catches them.
// CORVANTHIL_PROBE_FAULT picks one when the instance is made:
//   allocate  a heap allocation in every processBlock
//   passnan   bad input goes straight through to the output
//   latchnan  a filter whose state keeps bad input for ever
//   race      a parameter change handed to the audio thread through a plain
//             float, a data race for ThreadSanitizer to find
//   (unset)   a clean gain that sanitises its input
// (This file is named .cc so the unit-test glob leaves it out: it is a
// plug-in of its own, with its own createPluginFilter.)
#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>
#include <cstdlib>
#include <vector>

namespace
{
    enum class Fault { none, allocate, passNaN, latchNaN, race };

    Fault faultFromEnvironment()
    {
        const char* text = std::getenv ("CORVANTHIL_PROBE_FAULT");
        const juce::String fault (text != nullptr ? text : "");
        if (fault == "allocate")  return Fault::allocate;
        if (fault == "passnan")   return Fault::passNaN;
        if (fault == "latchnan")  return Fault::latchNaN;
        if (fault == "race")      return Fault::race;
        return Fault::none;
    }
}

class ValidatorProbeProcessor : public juce::AudioProcessor,
                                private juce::AudioProcessorParameter::Listener
{
public:
    ValidatorProbeProcessor()
        : juce::AudioProcessor (BusesProperties()
                                    .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                    .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
          fault (faultFromEnvironment())
    {
        addParameter (gain = new juce::AudioParameterFloat ("gain", "gain", 0.0f, 1.0f, 0.5f));
        gain->addListener (this);
    }

    ~ValidatorProbeProcessor() override
    {
        gain->removeListener (this);
    }

    const juce::String getName() const override { return "Validator Probe"; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}

    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&) override
    {
        if (fault == Fault::allocate)
            scratch.push_back (std::vector<float> ((size_t) buffer.getNumSamples()));

        for (int c = 0; c < buffer.getNumChannels(); ++c)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
            {
                const float in = buffer.getSample (c, i);
                const bool usable = (fault != Fault::none && fault != Fault::race) || (std::isfinite (in) && std::abs (in) < 1.0e6f);
                const float g = fault == Fault::race ? unsafeGain : gain->get();
                float out = usable ? in * g : 0.0f;
                if (fault == Fault::latchNaN)
                    out = smoothed[(size_t) (c & 1)] = 0.5f * smoothed[(size_t) (c & 1)] + 0.5f * out;
                buffer.setSample (c, i, out);
            }
    }

    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return new juce::GenericAudioProcessorEditor (*this); }
    bool hasEditor() const override { return true; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}

    void getStateInformation (juce::MemoryBlock& block) override
    {
        juce::MemoryOutputStream (block, false).writeFloat (gain->get());
    }

    void setStateInformation (const void* data, int size) override
    {
        if (size >= 4)
            gain->setValueNotifyingHost (juce::MemoryInputStream (data, (size_t) size, false).readFloat());
    }

private:
    void parameterValueChanged (int, float newValue) override
    {
        if (fault == Fault::race)
            unsafeGain = newValue;
    }

    void parameterGestureChanged (int, bool) override {}

    const Fault fault;
    float unsafeGain = 0.5f;
    juce::AudioParameterFloat* gain = nullptr;
    std::vector<std::vector<float>> scratch;
    float smoothed[2] {};
};

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new ValidatorProbeProcessor();
}
