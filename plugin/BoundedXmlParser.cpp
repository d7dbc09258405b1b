#include "plugin/BoundedXmlParser.h"

#include <cstring>
#include <limits>

namespace BoundedXmlParser
{
namespace
{
    // The framework's mark at the start of its binary state form.
    constexpr juce::uint32 binaryXmlMagic = 0x21324356;

    size_t findFrom (const char* text, size_t length, size_t from, const char* needle)
    {
        const auto needleLength = std::strlen (needle);
        for (auto i = from; i + needleLength <= length; ++i)
            if (std::memcmp (text + i, needle, needleLength) == 0)
                return i;
        return length;
    }

    bool startsAt (const char* text, size_t length, size_t at, const char* prefix)
    {
        const auto prefixLength = std::strlen (prefix);
        return at + prefixLength <= length && std::memcmp (text + at, prefix, prefixLength) == 0;
    }
}

int nestingDepth (const juce::String& textToScan, int limit)
{
    const auto* text = textToScan.toRawUTF8();
    const auto length = textToScan.getNumBytesAsUTF8();

    int depth = 0, deepest = 0;
    size_t i = 0;

    while (i < length)
    {
        if (text[i] != '<')
        {
            ++i;
            continue;
        }

        if (startsAt (text, length, i, "<!--"))
        {
            i = findFrom (text, length, i + 4, "-->") + 3;
        }
        else if (startsAt (text, length, i, "<![CDATA["))
        {
            i = findFrom (text, length, i + 9, "]]>") + 3;
        }
        else if (startsAt (text, length, i, "<!") || startsAt (text, length, i, "<?"))
        {
            i = findFrom (text, length, i + 2, ">") + 1;
        }
        else if (startsAt (text, length, i, "</"))
        {
            depth = juce::jmax (0, depth - 1);
            i = findFrom (text, length, i + 2, ">") + 1;
        }
        else
        {
            deepest = juce::jmax (deepest, ++depth);
            if (deepest > limit)
                return deepest;

            char quote = 0;
            char previous = 0;
            for (++i; i < length; ++i)
            {
                const auto c = text[i];
                if (quote != 0)
                {
                    if (c == quote)
                        quote = 0;
                }
                else if (c == '"' || c == '\'')
                {
                    quote = c;
                }
                else if (c == '>')
                {
                    if (previous == '/')
                        depth = juce::jmax (0, depth - 1);
                    ++i;
                    break;
                }
                if (! juce::CharacterFunctions::isWhitespace (c))
                    previous = c;
            }
        }
    }

    return deepest;
}

bool hasProcessingInstructionAfterDeclaration (const juce::String& text)
{
    const auto body = text.trimStart();
    auto searchFrom = 0;
    if (body.startsWith ("<?"))
    {
        const auto endOfDeclaration = body.indexOf ("?>");
        if (endOfDeclaration < 0)
            return true;
        searchFrom = endOfDeclaration + 2;
    }
    return body.indexOf (searchFrom, "<?") >= 0;
}

bool isWellFormedUtf8 (const char* bytes, size_t numBytes)
{
    return numBytes <= (size_t) std::numeric_limits<int>::max()
            && juce::CharPointer_UTF8::isValidString (bytes, (int) numBytes);
}

std::unique_ptr<juce::XmlElement> parse (const juce::String& text)
{
    // A string can carry bytes that are not UTF-8 (JUCE builds one from file
    // data without checking), and the reader steps past the end of such text.
    // Only raw bytes are looked at until they are known to be sound.
    const auto* raw = text.toRawUTF8();
    if (! isWellFormedUtf8 (raw, std::strlen (raw)))
        return {};

    // Our documents never carry a DTD; refusing one keeps entity definitions
    // (and any file they might name) out of the reader altogether. JUCE's
    // reader also loops for ever on a processing instruction inside an
    // element that is followed by text, and ours only ever have the
    // declaration at the top.
    if (text.contains ("<!DOCTYPE") || hasProcessingInstructionAfterDeclaration (text)
        || nestingDepth (text) > maxDepth)
        return {};

    return juce::parseXML (text);
}

std::unique_ptr<juce::XmlElement> parse (const juce::File& file)
{
    juce::MemoryBlock data;
    if (! file.existsAsFile() || ! file.loadFileAsData (data))
        return {};

    auto* bytes = static_cast<const char*> (data.getData());
    auto numBytes = data.getSize();

    // Preset files written by other tools may start with a byte-order mark.
    if (numBytes >= 3 && std::memcmp (bytes, "\xef\xbb\xbf", 3) == 0)
    {
        bytes += 3;
        numBytes -= 3;
    }

    if (numBytes == 0 || ! isWellFormedUtf8 (bytes, numBytes))
        return {};
    return parse (juce::String::fromUTF8 (bytes, (int) numBytes));
}

std::unique_ptr<juce::XmlElement> parseBinary (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= 8)
        return {};

    if (juce::ByteOrder::littleEndianInt (data) != binaryXmlMagic)
        return {};

    const auto declaredLength = (int) juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4));
    if (declaredLength <= 0)
        return {};

    const auto* text = static_cast<const char*> (data) + 8;
    auto length = juce::jmin (sizeInBytes - 8, declaredLength);

    // A truncated or damaged chunk may end inside a multi-byte character or
    // hold bytes that are not UTF-8 at all; such a chunk is refused rather
    // than handed to the text decoder.
    if (! isWellFormedUtf8 (text, (size_t) length))
        return {};

    return parse (juce::String::fromUTF8 (text, length));
}
} // namespace BoundedXmlParser
