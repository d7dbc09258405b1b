#pragma once

#include <juce_core/juce_core.h>

/** Names the functions of a captured call stack, inlined ones included, from
    the debug information of whichever binary each frame lies in (through
    binutils' addr2line), so a report can say which code allocated. */
class StackSymbols
{
public:
    /** Function names from the innermost frame outwards. */
    static juce::StringArray describe (void* const* frames, int numFrames);

    /** As describe(), for the frames inside the plug-in under test only;
        a frame of it without a name is "??". */
    static juce::StringArray describePlugin (void* const* frames, int numFrames);

    /** Whether any frame lies in the plug-in under test: a loaded binary that
        exports a plug-in entry point, wherever it lies, or any other binary
        than this program and the system's libraries. */
    static bool passesThroughPlugin (void* const* frames, int numFrames);

    /** The binaries of the plug-in under test among the frames that are
        stripped (see BinarySymbols): their frames cannot be named. */
    static juce::StringArray strippedPluginBinaries (void* const* frames, int numFrames);
};
