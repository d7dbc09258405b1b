#pragma once

#include "plugin/PavloreCorvanthilAudioProcessor.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

// The entry points libFuzzer's driver calls by name: declared once here, so
// that each target's definitions are checked against what the driver expects.
extern "C" int LLVMFuzzerInitialize (int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size);

/** Takes the harmonizer's place so each input is quick to run: what is
    fuzzed here is the reading of stored documents, not the signal path. */
class SilentEngine : public ModuleModel
{
public:
    void setParameter (int, float value) override
    {
        if (! (std::isfinite (value) && value >= 0.0f && value <= 1.0f))
            std::abort();
    }
    void updateParameter (int) override {}
    float getDefaultParameterValue (int) override { return 0.0f; }
    juce::String getParameterName (int) override { return {}; }
    void setMaxBlockSize (int, bool) override {}
    void allocateBuffers (int, bool) override {}
    void applyAllParameters() override {}
};

/** A processor prepared like a host prepares one, driving the silent engine. */
struct FuzzedProcessor
{
    FuzzedProcessor()
    {
        processor.useEngineForTesting (engine);
        processor.prepareToPlay (44100.0, 64);
    }

    SilentEngine engine;
    PavloreCorvanthilAudioProcessor processor;
};

/** Whatever a stored document held, the processor must come out of loading
    it usable: every live and stored value finite and inside 0..1, the
    program and pages inside the table, and audio no longer suspended. */
inline void requireSaneProcessor (PavloreCorvanthilAudioProcessor& processor)
{
    auto inUnitRange = [] (float v) { return std::isfinite (v) && v >= 0.0f && v <= 1.0f; };

    for (int i = 0; i < PavloreCorvanthilAudioProcessor::numParameters; ++i)
        if (! inUnitRange (processor.getParameterObject (i)->getValue()))
            std::abort();

    for (const auto& slot : processor.programs)
    {
        if (slot.activeChannel.load() != 0 && slot.activeChannel.load() != 1)
            std::abort();
        for (const auto& page : slot.values)
            for (const auto& value : page)
                if (! inUnitRange (value.load()))
                    std::abort();
    }

    if (processor.getCurrentProgram() < 0 || processor.getCurrentProgram() >= 12
        || ! std::isfinite (processor.uiScale.load()) || processor.isSuspended())
        std::abort();
}

/** Writes each seed document into the corpus folder named by an environment
    variable, so the corpus starts from real saved states and presets. */
template <typename WriteSeeds>
inline void writeSeedsIfAsked (WriteSeeds&& write)
{
    if (const auto* folder = std::getenv ("CORVANTHIL_WRITE_SEEDS"))
    {
        const juce::File corpus (folder);
        corpus.createDirectory();
        write (corpus);
        std::exit (0);
    }
}

/** Texts at the edges a lenient reader got wrong, as seeds: nesting far past
    the depth limit, a tag broken by a stray quote, comments and CDATA left
    open before deep nesting, and a real document cut short at many points.
    A mutation or two away from each other, and the dictionary supplies the
    pieces. */
inline juce::StringArray hostileSeedTexts (const juce::String& realDocument)
{
    const auto deep = juce::String::repeatedString ("<b>", 40000);
    juce::StringArray texts {
        "<zorvanPatch><Properties>" + deep,
        "<zorvanPatch><a '>" + juce::String::repeatedString ("<b>", 8),
        "<zorvanPatch><a x='1''><b>",
        "<zorvanPatch><a \"><b><b></b>",
        "<zorvanPatch><!-- <b>" + juce::String::repeatedString ("<b>", 8),
        "<zorvanPatch><![CDATA[<b><b>",
        "<!DOCTYPE z [<!ENTITY a \"&b;&b;\"><!ENTITY b \"x\">]><zorvanPatch>&a;</zorvanPatch>",
    };
    const auto length = realDocument.length();
    for (const int cut : { 1, 2, 3, 5, 8, 13, 21, 34 })
        texts.add (realDocument.substring (0, length - cut));
    texts.add (realDocument.substring (0, length / 2));
    return texts;
}
