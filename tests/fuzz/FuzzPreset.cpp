// Feeds arbitrary text to preset loading and the modified-preset check, the
// way the editor hands over a preset file it has read.

#include "FuzzChecks.h"
#include "plugin/BoundedXmlParser.h"

namespace
{
    // The seeds are the default preset, a preset with three parameters changed, the full state
    // from createStateXml(false), the hostile texts, and every file in the fixtures folder.
    void writePresetSeeds (const juce::File& corpus)
    {
        PavloreCorvanthilAudioProcessor processor;
        corpus.getChildFile ("default.pcxq").replaceWithText (processor.createStateXml (true)->toString());

        processor.harmony1Note->setValueNotifyingHost (0.25f);
        processor.onBypass->setValueNotifyingHost (0.0f);
        processor.dryLevel->setValueNotifyingHost (0.12345f);
        corpus.getChildFile ("edited.pcxq").replaceWithText (processor.createStateXml (true)->toString());
        corpus.getChildFile ("full-state.xml").replaceWithText (processor.createStateXml (false)->toString());

        // The hostile texts are built from real preset text, so the cut-short variants are true
        // prefixes of a preset.
        const auto texts = hostileSeedTexts (processor.createStateXml (true)->toString());
        for (int i = 0; i < texts.size(); ++i)
            corpus.getChildFile ("hostile-" + juce::String (i) + ".pcxq").replaceWithText (texts[i]);

        const juce::File fixtures (CORVANTHIL_FIXTURES_DIR);
        for (const auto& file : fixtures.findChildFiles (juce::File::findFiles, false))
            file.copyFileTo (corpus.getChildFile ("fixture-" + file.getFileName()));
    }
}

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    // When the seed variable is set, the seeds are written and the process exits before any input
    // is fuzzed.
    writeSeedsIfAsked (writePresetSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    FuzzedProcessor fuzzed;
    auto& processor = fuzzed.processor;

    // Input is capped at 1 MiB (1 << 20 bytes) before it is decoded as UTF-8.
    const auto text = juce::String::fromUTF8 (reinterpret_cast<const char*> (data),
                                              (int) juce::jmin (size, (size_t) 1 << 20));
    const auto document = BoundedXmlParser::parse (text);

    // The result is discarded, since only crashes or aborts matter. This call runs against the
    // default state, and the one at 390 against the state just loaded.
    processor.isPresetModified (document.get());
    // The same parsed document goes to each reader in turn, with a sanity check after each load.
    // An abort therefore points at the reader that left bad state.
    processor.loadStateFromXml (document.get(), true);
    requireSaneProcessor (processor);
    processor.isPresetModified (document.get());
    processor.loadStateFromXml (document.get(), false);
    requireSaneProcessor (processor);
    processor.loadProgramXml (document.get());
    requireSaneProcessor (processor);
    return 0;
}
