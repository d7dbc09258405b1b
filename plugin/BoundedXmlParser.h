#pragma once

#include <juce_core/juce_core.h>

#include <memory>

/** Parses stored documents that may come from anywhere (a host chunk, a preset
    file someone sent) without letting them crash or hang the host. JUCE's XML
    reader recurses once per nesting level, so a document nested deeply enough
    would overflow the stack; it expands DTD entities; and it never returns
    from some processing instructions. Such documents are refused before they
    reach the reader; ours never need any of it. */
namespace BoundedXmlParser
{
/** Far deeper than any document of ours (four levels) could need. */
constexpr int maxDepth = 64;

/** The element nesting depth of an XML text, skipping comments, CDATA,
    declarations and quoted attribute values; stops counting once the depth
    passes limit. */
int nestingDepth (const juce::String& text, int limit = maxDepth);

/** Whether a processing instruction ("<?...?>") appears anywhere but as the
    declaration at the very top. */
bool hasProcessingInstructionAfterDeclaration (const juce::String& text);

/** Whether the bytes are complete, valid UTF-8. */
bool isWellFormedUtf8 (const char* bytes, size_t numBytes);

/** The parsed document, or nullptr when the text is not valid UTF-8, does
    not parse, is nested too deeply, or holds a DTD or a processing
    instruction past the top. */
std::unique_ptr<juce::XmlElement> parse (const juce::String& text);

/** The parsed content of a file, as parse; a leading byte-order mark is
    allowed. Use this, not juce::XmlDocument, for any preset file. */
std::unique_ptr<juce::XmlElement> parse (const juce::File& file);

/** Reads the framework's binary state form (a magic number, the text length,
    then the UTF-8 text); nullptr for anything else. */
std::unique_ptr<juce::XmlElement> parseBinary (const void* data, int sizeInBytes);
} // namespace BoundedXmlParser
