#include "plugin/PavloreCorvanthilAudioProcessor.h"

PavloreCorvanthilAudioProcessor::PavloreCorvanthilAudioProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
{
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new PavloreCorvanthilAudioProcessor();
}
