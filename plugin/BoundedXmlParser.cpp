#include "plugin/BoundedXmlParser.h"

#include "plugin/BoundedFileReader.h"

#include <expat.h>

#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace BoundedXmlParser
{
namespace
{
    // The framework's mark at the start of its binary state form.
    constexpr juce::uint32 binaryXmlMagic = 0x21324356;

    // Restored references can leave surrogates and values past U+10FFFF in
    // the text, which the framework's string holds as it always did but its
    // checked UTF-8 constructor asserts on.
    juce::String fromUtf8 (const XML_Char* text, size_t length)
    {
        return { juce::CharPointer_UTF8 (text), juce::CharPointer_UTF8 (text + length) };
    }

    /** Lets expat read the character references JUCE's writer makes for
        characters XML forbids or that are no characters at all. Before parsing, each such reference becomes a
        reference to a stand-in character and the character it named is
        queued; while the tree is built, every stand-in met in text or an
        attribute value takes the next character from the queue. A stand-in
        the document really holds (written or referenced) is queued as
        itself, so it survives. Expat reports text and attributes in document
        order, which is the order the queue was filled in; a count that does
        not come out even refuses the document rather than misplace a
        character. */
    class ForbiddenCharacterReferences
    {
    public:
        /** True when the text holds such a reference; rewritten() then gives
            the text to parse. */
        bool rewrite (const char* bytes, size_t numBytes)
        {
            const std::string_view in (bytes, numBytes);
            out.clear();
            queue.clear();
            next = 0;
            bool foundAny = false;

            for (size_t i = 0; i < in.size();)
            {
                // References mean nothing inside comments, CDATA sections and
                // processing instructions (the declaration among them); a
                // stand-in inside CDATA still reaches the tree.
                if (in[i] == '<')
                {
                    if (const auto end = skipSection (in, i, "<!--", "-->", false); end != i)
                    {
                        i = end;
                        continue;
                    }
                    if (const auto end = skipSection (in, i, "<![CDATA[", "]]>", true); end != i)
                    {
                        i = end;
                        continue;
                    }
                    if (const auto end = skipSection (in, i, "<?", "?>", false); end != i)
                    {
                        i = end;
                        continue;
                    }
                }

                if (in.compare (i, 2, "&#") == 0)
                {
                    if (const auto reference = readReference (in, i); reference.length > 0)
                    {
                        if (isForbiddenButWritten (reference.character))
                        {
                            out += standInReference;
                            queue.push_back (reference.character);
                            foundAny = true;
                        }
                        else
                        {
                            if (reference.character == standIn)
                                queue.push_back (standIn);
                            out.append (in, i, reference.length);
                        }
                        i += reference.length;
                        continue;
                    }
                }

                if (in.compare (i, standInUtf8.size(), standInUtf8) == 0)
                    queue.push_back (standIn);
                out += in[i++];
            }
            return foundAny;
        }

        const std::string& rewritten() const { return out; }

        /** The text with each stand-in replaced by its queued character;
            false when the queue runs dry. */
        bool restore (std::string_view text, std::string& restored)
        {
            restored.clear();
            for (size_t at = 0;;)
            {
                const auto found = text.find (standInUtf8, at);
                restored.append (text, at, found == std::string_view::npos ? std::string_view::npos : found - at);
                if (found == std::string_view::npos)
                    return true;
                if (next == queue.size())
                    return false;
                appendUtf8 (restored, queue[next++]);
                at = found + standInUtf8.size();
            }
        }

        bool allRestored() const { return next == queue.size(); }

    private:
        // A character no document of ours holds, which expat accepts in text
        // and attribute values but never in a name.
        static constexpr juce::uint32 standIn = 0x10fffd;
        static constexpr std::string_view standInUtf8 { "\xf4\x8f\xbf\xbd" };
        static constexpr std::string_view standInReference { "&#x10FFFD;" };

        std::string out;
        std::vector<juce::uint32> queue;
        size_t next = 0;

        struct Reference
        {
            juce::uint32 character = 0;
            size_t length = 0;   // 0: not a well-formed reference, left to expat to refuse
        };

        /** Reads "&#" digits ";" or "&#x" hex digits ";" (a capital X is not
            XML) at the given position. */
        static Reference readReference (std::string_view in, size_t at)
        {
            auto i = at + 2;
            const bool hex = i < in.size() && in[i] == 'x';
            if (hex)
                ++i;

            const auto firstDigit = i;
            juce::uint32 value = 0;
            for (; i < in.size(); ++i)
            {
                const auto digit = hex ? juce::CharacterFunctions::getHexDigitValue ((juce::juce_wchar) in[i])
                                       : (in[i] >= '0' && in[i] <= '9' ? in[i] - '0' : -1);
                if (digit < 0)
                    break;
                // Past the largest value a string holds the exact value no
                // longer matters.
                value = juce::jmin (value * (hex ? 16u : 10u) + (juce::uint32) digit, largestStringValue + 1);
            }

            if (i == firstDigit || i >= in.size() || in[i] != ';')
                return {};
            return { value, i + 1 - at };
        }

        /** The framework's strings are UTF-8 decoded loosely: a lead byte
            gives at most four bits above three continuation bytes. A file
            name that is not valid UTF-8 decodes to such values (lone
            surrogates, values past U+10FFFF), and a preset path taken from
            it is saved with them. */
        static constexpr juce::uint32 largestStringValue = 0x3fffff;

        /** The values JUCE's writer escapes as references and expat refuses
            to read from them; its reader read them back: characters XML
            forbids, and values that are no characters but that a string can
            hold. */
        static bool isForbiddenButWritten (juce::uint32 c)
        {
            const bool forbiddenCharacter = (c >= 0x01 && c < 0x20 && c != '\t' && c != '\n' && c != '\r')
                                            || c == 0xfffe || c == 0xffff;
            const bool noCharacter = (c >= 0xd800 && c <= 0xdfff) || (c > 0x10ffff && c <= largestStringValue);
            return forbiddenCharacter || noCharacter;
        }

        /** When a section with the given opening starts here, copies it up to
            its end (or the rest of the text) and returns where it ends;
            otherwise returns the position unchanged. */
        size_t skipSection (std::string_view in, size_t at, std::string_view opening, std::string_view closing,
                            bool standInsReachTheTree)
        {
            if (in.compare (at, opening.size(), opening) != 0)
                return at;

            const auto closed = in.find (closing, at + opening.size());
            const auto end = closed == std::string_view::npos ? in.size() : closed + closing.size();
            const auto section = in.substr (at, end - at);

            if (standInsReachTheTree)
                for (auto found = section.find (standInUtf8); found != std::string_view::npos;
                     found = section.find (standInUtf8, found + standInUtf8.size()))
                    queue.push_back (standIn);

            out.append (section);
            return end;
        }

        static void appendUtf8 (std::string& s, juce::uint32 c)
        {
            if (c < 0x80)
            {
                s += (char) c;
                return;
            }
            // As the framework's strings encode it, values past U+10FFFF too.
            const int continuationBytes = c < 0x800 ? 1 : (c < 0x10000 ? 2 : 3);
            const juce::uint32 leadingMarks[] = { 0xc0, 0xe0, 0xf0 };
            s += (char) (leadingMarks[continuationBytes - 1] | (c >> (6 * continuationBytes)));
            for (int shift = 6 * (continuationBytes - 1); shift >= 0; shift -= 6)
                s += (char) (0x80u | ((c >> shift) & 0x3fu));
        }
    };

    /** Builds the element tree from expat's events, the way JUCE's own reader
        shapes it: attributes in document order; a run of text between two
        tags (comments inside it are dropped) becomes one text element, kept
        whole with its whitespace, unless it is whitespace only; a CDATA
        section becomes a text element of its own. */
    class TreeBuilder
    {
    public:
        /** references: the stand-ins to restore, or nullptr when the text
            holds none. */
        TreeBuilder (XML_Parser p, ForbiddenCharacterReferences* references)
            : parser (p), forbiddenReferences (references)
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

        std::unique_ptr<juce::XmlElement> takeRoot()
        {
            if (refused || (forbiddenReferences != nullptr && ! forbiddenReferences->allRestored()))
                return {};
            return std::move (root);
        }

    private:
        // Children are collected here and attached when their parent closes:
        // prepending is the only constant-time way into JUCE's child list.
        struct OpenElement
        {
            juce::XmlElement* element;
            std::vector<std::unique_ptr<juce::XmlElement>> children;
        };

        XML_Parser parser;
        ForbiddenCharacterReferences* forbiddenReferences;
        std::string restored;
        std::unique_ptr<juce::XmlElement> root;
        std::vector<OpenElement> open;
        juce::MemoryOutputStream text;
        bool textHasContent = false;
        bool inCdata = false;
        bool refused = false;
        int numNodes = 0;
        std::unordered_map<std::string, juce::Identifier> names;

        static TreeBuilder& of (void* userData) { return *static_cast<TreeBuilder*> (userData); }

        // Expat may still deliver an event or two after being stopped (the
        // end of an empty element, say); they are ignored.
        void refuse()
        {
            refused = true;
            XML_StopParser (parser, XML_FALSE);
        }

        bool countNodes (int count)
        {
            numNodes += count;
            if (numNodes > maxNodes)
                refuse();
            return ! refused;
        }

        void addChild (std::unique_ptr<juce::XmlElement> child)
        {
            if (countNodes (1))
                open.back().children.push_back (std::move (child));
        }

        /** The pooled name, looked up once per document; false (and the
            document refused) past the limit on distinct names. */
        bool nameOf (const XML_Char* utf8Name, juce::Identifier& name)
        {
            std::string key (utf8Name);
            if (const auto known = names.find (key); known != names.end())
            {
                name = known->second;
                return true;
            }
            if ((int) names.size() >= maxDistinctNames)
            {
                refuse();
                return false;
            }
            name = names.emplace (std::move (key), juce::Identifier (fromUtf8 (utf8Name, std::strlen (utf8Name)))).first->second;
            return true;
        }

        /** Text or an attribute value as the document meant it: stand-ins
            become the characters their references named. */
        std::string_view restore (const XML_Char* s, size_t length)
        {
            const std::string_view chunk (s, length);
            if (forbiddenReferences == nullptr)
                return chunk;
            if (! forbiddenReferences->restore (chunk, restored))
                refuse();
            return restored;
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

            int numAttributes = 0;
            while (attributes[2 * numAttributes] != nullptr)
                ++numAttributes;
            if (numAttributes > maxAttributesPerElement)
                return self.refuse();
            if (! self.countNodes (numAttributes))
                return;

            // Expat has refused repeated names, so each call appends; under
            // the per-element limit its walk along the list stays short.
            juce::Identifier tagName;
            if (! self.nameOf (name, tagName))
                return;
            auto element = std::make_unique<juce::XmlElement> (tagName);
            for (auto** a = attributes; a[0] != nullptr; a += 2)
            {
                juce::Identifier attributeName;
                const auto value = self.restore (a[1], std::strlen (a[1]));
                if (! self.nameOf (a[0], attributeName) || self.refused)
                    return;
                element->setAttribute (attributeName, fromUtf8 (value.data(), value.size()));
            }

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
            const auto chunk = self.restore (s, (size_t) length);
            self.text.write (chunk.data(), chunk.size());

            if (! self.inCdata && ! self.textHasContent)
                for (const auto c : chunk)
                    if (! juce::CharacterFunctions::isWhitespace ((juce::juce_wchar) (unsigned char) c))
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

    ForbiddenCharacterReferences forbiddenReferences;
    const bool hasForbiddenReferences = forbiddenReferences.rewrite (bytes, numBytes);
    if (hasForbiddenReferences)
    {
        bytes = forbiddenReferences.rewritten().data();
        numBytes = forbiddenReferences.rewritten().size();
    }

    TreeBuilder builder (parser.get(), hasForbiddenReferences ? &forbiddenReferences : nullptr);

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
