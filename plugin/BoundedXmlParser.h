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

    JUCE's writer writes characters XML forbids (controls other than tab,
    newline and return; U+FFFE, U+FFFF) as character references, which expat
    refuses; so does it with values that are no characters but that its
    strings hold after decoding a file name that is not valid UTF-8 (lone
    surrogates, values past U+10FFFF). Such references are read as the value
    itself, as JUCE's reader did, in text and attribute values alike, so a
    preset path taken from such a name loads as it was saved.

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

/** Bounds the memory of the tree a document can ask for: elements, text
    elements and attributes count alike. Ours hold about two thousand. */
constexpr int maxNodes = 100000;

/** Ours carry at most five. The limit leaves room for hand-edited files and
    keeps the framework's attribute list short: it adds, and looks a name up,
    by walking the whole list, so a long one costs time on every access. */
constexpr int maxAttributesPerElement = 64;

/** Different element and attribute names in one document; ours use about
    twenty. Every new name joins the framework's process-wide string pool,
    one sorted array in which each insertion moves the names after it, and
    stays there after the document is gone. */
constexpr int maxDistinctNames = 1024;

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
