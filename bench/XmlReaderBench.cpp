// Time to read, or refuse, the worst documents the stored-document reader can
// be handed: each fills nearly the whole size limit with one shape pushed to
// the reader's limits. Every one must take well under a second, since a host
// loading a project waits on it.
//
// Run in Release: corvanthil-bench --benchmark_filter=XmlReader

#include <benchmark/benchmark.h>
#include <juce_core/juce_core.h>

#include <string>

#include "plugin/BoundedXmlParser.h"

namespace
{
using namespace BoundedXmlParser;

/** Room for the root's tags within the size limit. */
constexpr size_t bodyBytes = maxDocumentBytes - 64;

std::string wrapped (const std::string& body)
{
    return "<r>" + body + "</r>";
}

/** " a0=\"...\" a1=\"...\"": count attributes whose values share the given length. */
std::string attributes (int count, size_t valueLength)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += " a" + std::to_string (i) + "=\"" + std::string (valueLength, 'v') + "\"";
    return text;
}

/** As many elements with the most attributes allowed as the node limit lets
    through, their values as long as the size limit lets them be. */
std::string mostAttributes()
{
    const int perElement = maxAttributesPerElement;
    const int elements = maxNodes / (perElement + 1);
    const auto bytesPerAttribute = bodyBytes / (size_t) (elements * perElement);
    const auto element = "<e" + attributes (perElement, bytesPerAttribute - 8) + "/>";
    std::string body;
    for (int i = 0; i < elements; ++i)
        body += element;
    return wrapped (body);
}

/** One element with attribute after attribute, far past the per-element
    limit: the shape that used to take minutes. */
std::string oneElementWithEveryAttribute()
{
    std::string element = "<e";
    for (int i = 0; element.size() < bodyBytes - 16; ++i)
        element += " a" + std::to_string (i) + "=\"\"";
    return wrapped (element + "/>");
}

std::string longestAttribute()
{
    return wrapped ("<e a=\"" + std::string (bodyBytes - 16, 'v') + "\"/>");
}

/** Character references XML forbids, which the reader turns back into the
    characters, filling one attribute. */
std::string longestAttributeOfForbiddenReferences()
{
    std::string value;
    while (value.size() < bodyBytes - 16)
        value += "&#27;";
    return wrapped ("<e a=\"" + value + "\"/>");
}

/** Chains nested as deep as allowed, one after another up to the node limit,
    their names long enough to fill the size limit. */
std::string deepestNesting()
{
    const int depth = maxDepth - 1;
    const int chains = maxNodes / depth;
    const auto nameLength = bodyBytes / (size_t) (chains * depth) / 2 - 3;
    const std::string name (nameLength, 'n');
    std::string chain;
    for (int i = 0; i < depth; ++i)
        chain += "<" + name + ">";
    for (int i = 0; i < depth; ++i)
        chain += "</" + name + ">";
    std::string body;
    for (int i = 0; i < chains; ++i)
        body += chain;
    return wrapped (body);
}

/** The most elements the node limit allows, with as many different names as
    allowed, in an order that makes every new name sort first among those
    seen (the costliest for the framework's string pool). */
std::string mostElements()
{
    const int elements = maxNodes;
    const auto nameLength = bodyBytes / (size_t) elements - 3;
    std::string body;
    for (int i = elements; i > 0; --i)
    {
        auto name = "n" + std::to_string (maxDistinctNames - 1 - (elements - i) % (maxDistinctNames - 1));
        name.insert (1, nameLength - name.size(), '0');
        body += "<" + name + "/>";
    }
    return wrapped (body);
}

void readDocument (benchmark::State& state, const std::string& document, bool accepted)
{
    if (document.size() > maxDocumentBytes)
    {
        state.SkipWithError ("the document is over the size limit");
        return;
    }
    for (auto _ : state)
    {
        const auto tree = parse (document.data(), document.size());
        if ((tree != nullptr) != accepted)
        {
            state.SkipWithError (accepted ? "the document was refused" : "the document was accepted");
            return;
        }
        benchmark::DoNotOptimize (tree.get());
    }
    state.SetBytesProcessed ((int64_t) state.iterations() * (int64_t) document.size());
}

void XmlReaderMostAttributes (benchmark::State& state)              { static const auto d = mostAttributes();                       readDocument (state, d, true); }
void XmlReaderOneElementWithEveryAttribute (benchmark::State& state) { static const auto d = oneElementWithEveryAttribute();         readDocument (state, d, false); }
void XmlReaderLongestAttribute (benchmark::State& state)            { static const auto d = longestAttribute();                     readDocument (state, d, true); }
void XmlReaderForbiddenReferences (benchmark::State& state)         { static const auto d = longestAttributeOfForbiddenReferences(); readDocument (state, d, true); }
void XmlReaderDeepestNesting (benchmark::State& state)              { static const auto d = deepestNesting();                       readDocument (state, d, true); }
void XmlReaderMostElements (benchmark::State& state)                { static const auto d = mostElements();                         readDocument (state, d, true); }
} // namespace

BENCHMARK (XmlReaderMostAttributes)->Unit (benchmark::kMillisecond);
BENCHMARK (XmlReaderOneElementWithEveryAttribute)->Unit (benchmark::kMillisecond);
BENCHMARK (XmlReaderLongestAttribute)->Unit (benchmark::kMillisecond);
BENCHMARK (XmlReaderForbiddenReferences)->Unit (benchmark::kMillisecond);
BENCHMARK (XmlReaderDeepestNesting)->Unit (benchmark::kMillisecond);
BENCHMARK (XmlReaderMostElements)->Unit (benchmark::kMillisecond);
