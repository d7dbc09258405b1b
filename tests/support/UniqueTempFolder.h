#pragma once

#include <juce_core/juce_core.h>

#include <unistd.h>

/** Creates a folder under the system's temporary folder whose name no other
    process can pick. The tests run in parallel processes, and the next free
    name (File::getNonexistentChildFile) can be taken by two of them at once:
    they then share the folder, and the first to finish deletes the other's
    files. */
inline juce::File createUniqueTempFolder (const juce::String& prefix)
{
    auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                      .getChildFile (prefix + "-" + juce::String ((int) getpid()) + "-" + juce::Uuid().toDashedString());
    folder.createDirectory();
    return folder;
}
