#pragma once

#include <juce_core/juce_core.h>

#include <memory>

/** Parses stored documents that may come from anywhere (a host chunk, a preset
    file someone sent) without letting them crash the host: JUCE's XML reader
    recurses once per nesting level, so a document nested deeply enough would
    overflow the stack. Documents nested deeper than maxDepth are refused
    before they reach the reader. */
namespace BoundedXmlParser
{
/** Far deeper than any document of ours (four levels) could need. */
constexpr int maxDepth = 64;

/** The element nesting depth of an XML text, skipping comments, CDATA,
    declarations and quoted attribute values; stops counting once the depth
    passes limit. */
int nestingDepth (const juce::String& text, int limit = maxDepth);

/** The parsed document, or nullptr when the text does not parse or is
    nested too deeply. */
std::unique_ptr<juce::XmlElement> parse (const juce::String& text);

/** The parsed content of a file, as parse. */
std::unique_ptr<juce::XmlElement> parse (const juce::File& file);

/** Reads the framework's binary state form (a magic number, the text length,
    then the UTF-8 text); nullptr for anything else. */
std::unique_ptr<juce::XmlElement> parseBinary (const void* data, int sizeInBytes);
} // namespace BoundedXmlParser
