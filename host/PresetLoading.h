#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <type_traits>

/** Loads a preset document into the product's processor through the
    processor's own preset road: the document is parsed here and handed to
    its loader, whose result tells whether it was taken. */
class PresetLoading
{
public:
    template <typename Processor>
    static bool loadPreset (juce::AudioProcessor& processor, const juce::File& file, juce::String& error)
    {
        auto* product = dynamic_cast<Processor*> (&processor);
        if (product == nullptr)
        {
            error = "this plug-in cannot load preset files";
            return false;
        }
        return load (*product, file, error, 0);
    }

private:
    // Result codes of the processor's document loader.
    static constexpr int loadFailed = 0;
    static constexpr int wrongProduct = 2;

    template <typename Processor>
    static auto load (Processor& processor, const juce::File& file, juce::String& error, int)
        -> decltype ((int) processor.loadStateFromXml (nullptr, true), bool())
    {
        const auto document = juce::parseXML (file);
        if (document == nullptr)
        {
            error = "the preset file " + file.getFullPathName() + " is not an XML document";
            return false;
        }

        const auto result = (int) processor.loadStateFromXml (document.get(), true);
        if (result == loadFailed)
            error = "the preset file " + file.getFullPathName() + " is not a preset of this plug-in";
        else if (result == wrongProduct)
            error = "the preset file " + file.getFullPathName() + " belongs to another product";
        return error.isEmpty();
    }

    template <typename Processor>
    static bool load (Processor&, const juce::File&, juce::String& error, long)
    {
        error = "this build of the plug-in cannot load preset files yet";
        return false;
    }
};
