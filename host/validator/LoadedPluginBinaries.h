#pragma once

#include <juce_core/juce_core.h>

/** The binaries loaded into this process that are plug-ins: those that
    define a plug-in format's entry point (VST3 or LV2) themselves, wherever
    they were installed. */
class LoadedPluginBinaries
{
public:
    /** Whether the loaded binary at this path (as the dynamic linker names
        it) defines an entry point itself. */
    static bool exportsEntryPoint (const char* path);

    /** The paths of every loaded binary that does. */
    static juce::StringArray all();
};
