#pragma once

#include <juce_core/juce_core.h>

#include <memory>

/** Parses stored documents that may come from anywhere (a host chunk, a preset
    file someone sent, the settings file) without letting them crash, hang or
    exhaust the host. The text goes through expat, which streams without
    recursion; the element tree is built here from its events with limits of
    our own. JUCE's writer still writes every document, and the tree built
    here matches what JUCE's reader made of the same text, so every document
    saved so far loads as it did.

    A document is refused (nullptr) when it is not well-formed (including one
    cut off before its end), not UTF-8, nested deeper or larger than the
    limits below, or when it carries a DTD, entity declarations or a
    processing instruction: ours never need any of it. */
namespace BoundedXmlParser
{
/** Far deeper than any document of ours (four levels) could need. */
constexpr int maxDepth = 64;

/** A full state with all twelve programs is about 35 KB. */
constexpr size_t maxDocumentBytes = 4 * 1024 * 1024;

/** Bounds the memory of the tree a document can ask for; ours hold a few
    hundred elements. */
constexpr int maxElements = 100000;

/** The parsed document, or nullptr when it is refused. */
std::unique_ptr<juce::XmlElement> parse (const juce::String& text);

/** Parses UTF-8 bytes; a leading byte-order mark is allowed. */
std::unique_ptr<juce::XmlElement> parse (const void* utf8, size_t numBytes);

/** The parsed content of a file, as parse; the file is read only when it is
    a regular file of at most maxDocumentBytes. Use this, not
    juce::XmlDocument, for any stored document. */
std::unique_ptr<juce::XmlElement> parse (const juce::File& file);

/** Reads the framework's binary state form (a magic number, the text length,
    then the UTF-8 text); nullptr for anything else. */
std::unique_ptr<juce::XmlElement> parseBinary (const void* data, int sizeInBytes);
} // namespace BoundedXmlParser
