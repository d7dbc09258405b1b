#include "plugin/BoundedXmlParser.h"

#include "plugin/BoundedFileReader.h"

#include <expat.h>

#include <cstring>
#include <vector>

namespace BoundedXmlParser
{
namespace
{
    // The framework's mark at the start of its binary state form.
    constexpr juce::uint32 binaryXmlMagic = 0x21324356;

    juce::String fromUtf8 (const XML_Char* text, int length = -1)
    {
        return juce::String::fromUTF8 (text, length);
    }

    /** Builds the element tree from expat's events, the way JUCE's own reader
        shapes it: attributes in document order; a run of text between two
        tags (comments inside it are dropped) becomes one text element, kept
        whole with its whitespace, unless it is whitespace only; a CDATA
        section becomes a text element of its own. */
    class TreeBuilder
    {
    public:
        explicit TreeBuilder (XML_Parser p) : parser (p)
        {
            XML_SetUserData (parser, this);
            XML_SetElementHandler (parser, startElement, endElement);
            XML_SetCharacterDataHandler (parser, characterData);
            XML_SetCdataSectionHandler (parser, startCdata, endCdata);
            XML_SetProcessingInstructionHandler (parser, processingInstruction);
            XML_SetStartDoctypeDeclHandler (parser, startDoctype);
            XML_SetEntityDeclHandler (parser, entityDeclaration);
            XML_SetParamEntityParsing (parser, XML_PARAM_ENTITY_PARSING_NEVER);
        }

        std::unique_ptr<juce::XmlElement> takeRoot() { return std::move (root); }

    private:
        // Children are collected here and attached when their parent closes:
        // prepending is the only constant-time way into JUCE's child list.
        struct OpenElement
        {
            juce::XmlElement* element;
            std::vector<std::unique_ptr<juce::XmlElement>> children;
        };

        XML_Parser parser;
        std::unique_ptr<juce::XmlElement> root;
        std::vector<OpenElement> open;
        juce::MemoryOutputStream text;
        bool textHasContent = false;
        bool inCdata = false;
        bool refused = false;
        int numElements = 0;

        static TreeBuilder& of (void* userData) { return *static_cast<TreeBuilder*> (userData); }

        // Expat may still deliver an event or two after being stopped (the
        // end of an empty element, say); they are ignored.
        void refuse()
        {
            refused = true;
            XML_StopParser (parser, XML_FALSE);
        }

        void addChild (std::unique_ptr<juce::XmlElement> child)
        {
            if (++numElements > maxElements)
                return refuse();
            open.back().children.push_back (std::move (child));
        }

        void flushText()
        {
            if (textHasContent && ! open.empty())
                addChild (std::unique_ptr<juce::XmlElement> (juce::XmlElement::createTextElement (text.toUTF8())));
            text.reset();
            textHasContent = false;
        }

        static void XMLCALL startElement (void* userData, const XML_Char* name, const XML_Char** attributes)
        {
            auto& self = of (userData);
            if (self.refused)
                return;
            self.flushText();

            if ((int) self.open.size() >= maxDepth)
                return self.refuse();

            auto element = std::make_unique<juce::XmlElement> (fromUtf8 (name));
            for (auto** a = attributes; a[0] != nullptr; a += 2)
                element->setAttribute (juce::Identifier (fromUtf8 (a[0])), fromUtf8 (a[1]));

            auto* raw = element.get();
            if (self.open.empty())
                self.root = std::move (element);
            else
                self.addChild (std::move (element));

            if (! self.refused)
                self.open.push_back ({ raw, {} });
        }

        static void XMLCALL endElement (void* userData, const XML_Char*)
        {
            auto& self = of (userData);
            if (self.refused)
                return;
            self.flushText();
            if (self.refused)
                return;

            auto& closing = self.open.back();
            for (auto child = closing.children.rbegin(); child != closing.children.rend(); ++child)
                closing.element->prependChildElement (child->release());
            self.open.pop_back();
        }

        static void XMLCALL characterData (void* userData, const XML_Char* s, int length)
        {
            auto& self = of (userData);
            self.text.write (s, (size_t) length);

            if (! self.inCdata && ! self.textHasContent)
                for (int i = 0; i < length; ++i)
                    if (! juce::CharacterFunctions::isWhitespace ((juce::juce_wchar) (unsigned char) s[i]))
                        self.textHasContent = true;
        }

        static void XMLCALL startCdata (void* userData)
        {
            auto& self = of (userData);
            self.flushText();
            self.inCdata = true;
        }

        static void XMLCALL endCdata (void* userData)
        {
            auto& self = of (userData);
            self.inCdata = false;
            self.textHasContent = true;
            self.flushText();
        }

        static void XMLCALL processingInstruction (void* userData, const XML_Char*, const XML_Char*)
        {
            of (userData).refuse();
        }

        static void XMLCALL startDoctype (void* userData, const XML_Char*, const XML_Char*, const XML_Char*, int)
        {
            of (userData).refuse();
        }

        static void XMLCALL entityDeclaration (void* userData, const XML_Char*, int, const XML_Char*, int,
                                               const XML_Char*, const XML_Char*, const XML_Char*, const XML_Char*)
        {
            of (userData).refuse();
        }
    };

    struct ParserDeleter
    {
        void operator() (XML_Parser parser) const { XML_ParserFree (parser); }
    };
}

std::unique_ptr<juce::XmlElement> parse (const void* utf8, size_t numBytes)
{
    if (utf8 == nullptr || numBytes > maxDocumentBytes)
        return {};

    auto* bytes = static_cast<const char*> (utf8);

    // The text ends at a zero byte, as it did when JUCE's string read it.
    if (const auto* zero = std::memchr (bytes, 0, numBytes))
        numBytes = (size_t) (static_cast<const char*> (zero) - bytes);

    // Preset files written by other tools may start with a byte-order mark,
    // and JUCE's reader let whitespace come before the declaration.
    if (numBytes >= 3 && std::memcmp (bytes, "\xef\xbb\xbf", 3) == 0)
    {
        bytes += 3;
        numBytes -= 3;
    }
    while (numBytes > 0 && juce::CharacterFunctions::isWhitespace (*bytes))
    {
        ++bytes;
        --numBytes;
    }

    // The text is taken as UTF-8 whatever its declaration says; JUCE never
    // wrote anything else.
    std::unique_ptr<std::remove_pointer_t<XML_Parser>, ParserDeleter> parser (XML_ParserCreate ("UTF-8"));
    if (parser == nullptr || numBytes == 0)
        return {};

    TreeBuilder builder (parser.get());

    // One call with the final flag: expat then reports a document that stops
    // before its root element closes, which JUCE's reader took as complete.
    if (XML_Parse (parser.get(), bytes, (int) numBytes, XML_TRUE) != XML_STATUS_OK)
        return {};

    return builder.takeRoot();
}

std::unique_ptr<juce::XmlElement> parse (const juce::String& text)
{
    return parse (text.toRawUTF8(), text.getNumBytesAsUTF8());
}

std::unique_ptr<juce::XmlElement> parse (const juce::File& file)
{
    juce::MemoryBlock data;
    if (BoundedFileReader::read (file, data, maxDocumentBytes) != BoundedFileReader::Result::ok)
        return {};
    return parse (data.getData(), data.getSize());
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

    return parse (static_cast<const char*> (data) + 8, (size_t) juce::jmin (sizeInBytes - 8, declaredLength));
}
} // namespace BoundedXmlParser
