/*
 * Loads a preset file into the product's processor in three steps: a read capped at the XML
 * document limit, a bounded parse, and the processor's own loadStateFromXml, whose result decides
 * success. A processor of any other type is refused at once. error is set on every failure; note
 * is set only when a newer version wrote the preset.
 */
#pragma once

#include "PathDescription.h"

#include "plugin/BoundedFileReader.h"
#include "plugin/BoundedXmlParser.h"
#include "plugin/PavloreCorvanthilAudioProcessor.h"

/** Loads a preset document into the product's processor the way its editor
    does: the file is parsed with the guarded reader (a preset may come from
    anyone) and handed to the processor's document loader, whose result says
    whether it was taken. */
class PresetLoading
{
public:
    static bool loadPreset (juce::AudioProcessor& processor, const juce::File& file, juce::String& error,
                            juce::String& note)
    {
        /* A processor of any other type cannot take a preset. */
        auto* product = dynamic_cast<PavloreCorvanthilAudioProcessor*> (&processor);
        if (product == nullptr)
        {
            error = "this plug-in cannot load preset files";
            return false;
        }

        juce::MemoryBlock text;
        const auto read = BoundedFileReader::read (file, text, BoundedXmlParser::maxDocumentBytes);
        if (read != BoundedFileReader::Result::ok)
        {
            /* Only a file that is too large is described by the size limit; any other read failure
               is explained by what the path really is. */
            error = "cannot read the preset file " + file.getFullPathName() + ": "
                    + (read == BoundedFileReader::Result::tooLarge
                           ? BoundedFileReader::describe (read, BoundedXmlParser::maxDocumentBytes)
                           : PathDescription::of (file));
            return false;
        }

        const auto document = BoundedXmlParser::parse (text.getData(), text.getSize());
        if (document == nullptr)
        {
            error = "the preset file " + file.getFullPathName() + " is not a readable XML document";
            return false;
        }

        switch (product->loadStateFromXml (document.get(), true))
        {
            case presetLoaded:
                return true;
            case newerPresetLoaded:
                note = "written by a newer version of the plug-in; the values this version knows were applied";
                return true;
            case wrongProduct:
                error = "the preset file " + file.getFullPathName() + " belongs to another product";
                return false;
            /* loadFailed, stateRestored and any result not listed all count as a refusal. */
            case loadFailed:
            case stateRestored:
            default:
                error = "the preset file " + file.getFullPathName() + " is not a preset of this plug-in";
                return false;
        }
    }
};
