#include "StackSymbols.h"

#include <dlfcn.h>
#include <map>

namespace
{
    juce::StringArray functionsAt (const juce::String& binary, juce::uint64 offset)
    {
        juce::ChildProcess addr2line;
        if (! addr2line.start (juce::StringArray { "addr2line", "-C", "-f", "-i", "-e", binary,
                                                   "0x" + juce::String::toHexString ((juce::int64) offset) },
                               juce::ChildProcess::wantStdOut))
            return {};

        const auto lines = juce::StringArray::fromLines (addr2line.readAllProcessOutput().trim());
        juce::StringArray functions;
        // With -f each location is a function line followed by a file:line line.
        for (int i = 0; i + 1 < lines.size(); i += 2)
            if (lines[i] != "??")
                functions.add (lines[i]);
        return functions;
    }
}

juce::StringArray StackSymbols::describe (void* const* frames, int numFrames)
{
    // The same few call sites come back block after block: ask addr2line once each.
    static std::map<void*, juce::StringArray> known;
    juce::StringArray names;
    for (int i = 0; i < numFrames; ++i)
    {
        if (const auto found = known.find (frames[i]); found != known.end())
        {
            names.addArray (found->second);
            continue;
        }

        Dl_info info {};
        if (dladdr (frames[i], &info) == 0 || info.dli_fname == nullptr)
            continue;

        // A return address points after its call; step back into the call.
        const auto address = (juce::uint64) reinterpret_cast<juce::pointer_sized_uint> (frames[i]) - 1;
        const auto base = (juce::uint64) reinterpret_cast<juce::pointer_sized_uint> (info.dli_fbase);
        auto functions = functionsAt (juce::String::fromUTF8 (info.dli_fname), address - base);
        if (functions.isEmpty() && info.dli_sname != nullptr)
            functions.add (info.dli_sname);
        known[frames[i]] = functions;
        names.addArray (functions);
    }
    return names;
}

bool StackSymbols::passesThroughPlugin (void* const* frames, int numFrames)
{
    const auto self = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName();
    for (int i = 0; i < numFrames; ++i)
    {
        Dl_info info {};
        if (dladdr (frames[i], &info) == 0 || info.dli_fname == nullptr)
            continue;
        const auto binary = juce::File (juce::String::fromUTF8 (info.dli_fname)).getFullPathName();
        if (binary != self && ! binary.startsWith ("/lib/") && ! binary.startsWith ("/lib64/")
            && ! binary.startsWith ("/usr/lib/") && ! binary.startsWith ("/usr/lib64/"))
            return true;
    }
    return false;
}
