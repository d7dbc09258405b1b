#pragma once

#include <juce_core/juce_core.h>

#include <array>

/** Allocations that the plug-in format wrappers of the framework we build with
    (Debian's JUCE 7.0.5) make on the audio thread around every block, outside
    the plug-in's own processing: the VST3 wrapper copies its channel mappings
    and grows its list of channel pointers, the LV2 wrapper regrows its buffer
    when a block is longer than the one before.

    They are recognised by the wrapper function on the stack, not by the
    function that allocated: an optimised build inlines those into the wrapper
    and their names vanish from the stack, a debug build keeps them. What lies
    between the allocation and the wrapper function must be framework or
    standard-library code, never the plug-in's own: an allocation under the
    plug-in's processBlock, or under any other function of the plug-in that
    the wrapper calls, fails the check in every build type. */
class KnownWrapperAllocations
{
public:
    struct Entry
    {
        const char* wrapperFunction;     // the wrapper's per-block function
        const char* explanation;
    };

    static constexpr std::array<Entry, 2> entries { {
        { "juce::JuceVST3Component::processAudio",
          "the VST3 wrapper allocates around every block (it copies each bus's channel mapping and grows its list of channel pointers)" },
        { "juce::lv2_client::LV2PluginInstance::run",
          "the LV2 wrapper regrows its buffer whenever a block is longer than the block before" },
    } };

    /** The bare qualified name of a demangled function: no return type, no
        template arguments, no parameter list. */
    static juce::String qualifiedName (const juce::String& function)
    {
        juce::String withoutTemplates;
        int depth = 0;
        for (auto c : function.upToFirstOccurrenceOf ("(", false, false))
        {
            if (c == '<')       ++depth;
            else if (c == '>')  depth = juce::jmax (0, depth - 1);
            else if (depth == 0) withoutTemplates << juce::String::charToString (c);
        }
        // "void juce::X::f" -> "juce::X::f"; "operator new" stays whole.
        const auto trimmed = withoutTemplates.trim();
        if (trimmed.startsWith ("operator ") || trimmed.contains ("::operator "))
            return trimmed;
        return trimmed.fromLastOccurrenceOf (" ", false, false);
    }

    /** Code of the framework or the standard library, compiled into the
        plug-in binary but not written for it. */
    static bool isFrameworkFunction (const juce::String& function)
    {
        const auto name = qualifiedName (function);
        if (name.contains ("processBlock"))
            return false;
        for (const char* prefix : { "juce::", "std::", "__gnu_cxx::", "Steinberg::", "operator new", "operator delete" })
            if (name.startsWith (prefix))
                return true;
        return false;
    }

    /** The entry that explains a stack, or nullptr. `pluginStack` holds the
        function names of the frames inside the plug-in binary, innermost
        first, inlined functions included where the build records them and
        "??" where a frame has no name. */
    static const Entry* explain (const juce::StringArray& pluginStack)
    {
        for (const auto& entry : entries)
        {
            for (int wrapper = 0; wrapper < pluginStack.size(); ++wrapper)
            {
                if (qualifiedName (pluginStack[wrapper]) != entry.wrapperFunction)
                    continue;

                bool onlyFramework = true;
                for (int i = 0; i < wrapper; ++i)
                    onlyFramework = onlyFramework && isFrameworkFunction (pluginStack[i]);
                if (onlyFramework)
                    return &entry;
                break;
            }
        }
        return nullptr;
    }
};
