#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** The built plug-in as a host finds it: a VST3 bundle, an LV2 bundle (or an
    LV2 URI), turned into a description once and into fresh instances on
    demand through JUCE's own plug-in hosting. */
class PluginUnderTest
{
public:
    PluginUnderTest();

    /** False with a message when the file holds no plug-in we can host. */
    bool find (const juce::String& pluginFile, juce::String& error);

    const juce::PluginDescription& description() const noexcept { return found; }
    juce::String formatName() const { return found.pluginFormatName; }

    /** A new instance, or nullptr with a message. Message thread only. */
    std::unique_ptr<juce::AudioPluginInstance> create (double sampleRate, int blockSize, juce::String& error);

private:
    /** Whether an instance of the plug-in found runs the binary inside this bundle. */
    bool isLoadedFrom (const juce::File& bundle, juce::String& error);

    juce::AudioPluginFormatManager formats;
    juce::PluginDescription found;
};
