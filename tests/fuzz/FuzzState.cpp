// Feeds arbitrary bytes to the host state and program state restore.

#include "FuzzChecks.h"

namespace
{
    // Writes the block's raw bytes as one corpus file, replacing any file of that name.
    void writeSeed (const juce::File& corpus, const juce::String& name, const juce::MemoryBlock& block)
    {
        corpus.getChildFile (name).replaceWithData (block.getData(), block.getSize());
    }

    void writeStateSeeds (const juce::File& corpus)
    {
        PavloreCorvanthilAudioProcessor processor;
        juce::MemoryBlock block;

        processor.getStateInformation (block);
        writeSeed (corpus, "default-state", block);
        processor.getCurrentProgramStateInformation (block);
        writeSeed (corpus, "default-program", block);

        // A non-default state to seed from: program 7, page 1, a moved key, and a preset path with
        // a backslash, ampersand and angle brackets that need escaping in XML. It also sets a
        // non-default UI scale and the settings flag.
        processor.setCurrentProgram (7);
        processor.switchPage (1);
        processor.key->setValueNotifyingHost (0.5f);
        processor.programs[7].presetPath[1] = "Group\\Name & <odd>.pcxq";
        processor.uiScale = 1.5f;
        processor.showSettings = true;
        processor.getStateInformation (block);
        writeSeed (corpus, "program7-pageB-state", block);
        processor.getCurrentProgramStateInformation (block);
        writeSeed (corpus, "program7-pageB-program", block);

        if (auto preset = processor.createStateXml (true))
        {
            // Wrapping the preset XML as binary state makes the state reader meet a preset
            // document.
            juce::AudioProcessor::copyXmlToBinary (*preset, block);
            writeSeed (corpus, "preset-as-state", block);
        }

        // The same text cut short, once with the length field telling the
        // truth about the cut and once still claiming the whole.
        const auto texts = hostileSeedTexts (processor.createStateXml (false)->toString (juce::XmlElement::TextFormat().singleLine()));
        for (int i = 0; i < texts.size(); ++i)
        {
            juce::MemoryOutputStream chunk;
            // Each chunk copies the binary-state layout: a magic int, the text's UTF-8 byte count,
            // then the text. The count here matches the cut text.
            chunk.writeInt (0x21324356);
            chunk.writeInt ((int) texts[i].getNumBytesAsUTF8());
            chunk << texts[i];
            writeSeed (corpus, "hostile-" + juce::String (i), chunk.getMemoryBlock());
        }
        processor.getStateInformation (block);
        // A real state blob with 1 to 40 trailing bytes dropped, so its length field still counts
        // the whole text.
        for (const int cut : { 1, 2, 3, 9, 40 })
            writeSeed (corpus, "truncated-" + juce::String (cut), juce::MemoryBlock (block.getData(), block.getSize() - (size_t) cut));
    }
}

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    writeSeedsIfAsked (writeStateSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    FuzzedProcessor fuzzed;
    auto& processor = fuzzed.processor;

    // Sizes past the int range are clamped, since both restore calls take an int length.
    const auto length = (int) juce::jmin (size, (size_t) std::numeric_limits<int>::max());
    // The same bytes go to both the host state restore and the program state restore, each
    // followed by a sanity check.
    processor.setStateInformation (data, length);
    requireSaneProcessor (processor);
    processor.setCurrentProgramStateInformation (data, length);
    requireSaneProcessor (processor);

    // After restoring, one 64-sample block of silence, the size prepareToPlay was given, is
    // processed. Any non-finite output sample aborts.
    juce::AudioBuffer<float> buffer (2, 64);
    buffer.clear();
    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);
    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < 64; ++i)
            if (! std::isfinite (buffer.getSample (channel, i)))
                std::abort();
    return 0;
}
