#include "StackSymbols.h"

#include "BinarySymbols.h"
#include "LoadedPluginBinaries.h"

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

namespace
{
    bool isPluginBinary (const char* path)
    {
        static const auto self = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName();
        // Asked once per binary, always after the plug-in has been loaded
        // (a frame of it is what brings the question).
        static std::map<juce::String, bool> known;
        const auto name = juce::String::fromUTF8 (path);
        if (const auto found = known.find (name); found != known.end())
            return found->second;

        // The program's own path is as it was started, possibly relative.
        const auto binary = juce::File::getCurrentWorkingDirectory().getChildFile (name).getFullPathName();
        // A package installs the plug-in under /usr/lib, among the system's
        // libraries: its entry point tells it apart. A library of its own
        // that it loads from elsewhere counts as the plug-in too.
        const bool plugin = binary != self
                         && (LoadedPluginBinaries::exportsEntryPoint (path)
                             || (! binary.startsWith ("/lib/") && ! binary.startsWith ("/lib64/")
                                 && ! binary.startsWith ("/usr/lib/") && ! binary.startsWith ("/usr/lib64/")));
        known[name] = plugin;
        return plugin;
    }

    bool isStrippedBinary (const char* path)
    {
        static std::map<juce::String, bool> known;
        const auto name = juce::String::fromUTF8 (path);
        if (const auto found = known.find (name); found != known.end())
            return found->second;
        return known[name] = BinarySymbols::isStripped (juce::File::getCurrentWorkingDirectory().getChildFile (name));
    }

    juce::StringArray namesOf (void* const* frames, int numFrames, bool pluginOnly)
    {
        // The same few call sites come back block after block: ask addr2line once each.
        static std::map<void*, juce::StringArray> known;
        juce::StringArray names;
        for (int i = 0; i < numFrames; ++i)
        {
            Dl_info info {};
            if (dladdr (frames[i], &info) == 0 || info.dli_fname == nullptr)
                continue;
            if (pluginOnly && ! isPluginBinary (info.dli_fname))
                continue;

            if (const auto found = known.find (frames[i]); found != known.end())
            {
                names.addArray (found->second);
                continue;
            }

            // A return address points after its call; step back into the call.
            const auto address = (juce::uint64) reinterpret_cast<juce::pointer_sized_uint> (frames[i]) - 1;
            const auto base = (juce::uint64) reinterpret_cast<juce::pointer_sized_uint> (info.dli_fbase);
            auto functions = functionsAt (juce::String::fromUTF8 (info.dli_fname), address - base);
            if (functions.isEmpty() && info.dli_sname != nullptr)
                functions.add (info.dli_sname);
            // A nameless frame of the plug-in could be any of its code: keep its place.
            if (functions.isEmpty() && isPluginBinary (info.dli_fname))
                functions.add ("??");
            known[frames[i]] = functions;
            names.addArray (functions);
        }
        return names;
    }
}

juce::StringArray StackSymbols::describe (void* const* frames, int numFrames)
{
    return namesOf (frames, numFrames, false);
}

juce::StringArray StackSymbols::describePlugin (void* const* frames, int numFrames)
{
    return namesOf (frames, numFrames, true);
}

bool StackSymbols::passesThroughPlugin (void* const* frames, int numFrames)
{
    for (int i = 0; i < numFrames; ++i)
    {
        Dl_info info {};
        if (dladdr (frames[i], &info) != 0 && info.dli_fname != nullptr && isPluginBinary (info.dli_fname))
            return true;
    }
    return false;
}

juce::StringArray StackSymbols::strippedPluginBinaries (void* const* frames, int numFrames)
{
    juce::StringArray stripped;
    for (int i = 0; i < numFrames; ++i)
    {
        Dl_info info {};
        if (dladdr (frames[i], &info) != 0 && info.dli_fname != nullptr && isPluginBinary (info.dli_fname)
            && isStrippedBinary (info.dli_fname))
            stripped.addIfNotAlreadyThere (juce::String::fromUTF8 (info.dli_fname));
    }
    return stripped;
}
