#pragma once

#include <juce_core/juce_core.h>

#include <sys/stat.h>

/** Words for what a path really is when it is not a file the host can read or
    replace: a folder, a FIFO, a device, a loop of links. A message that only
    said "no such file" would send the user looking for the wrong fault. */
namespace PathDescription
{
    /** "no such file", "it is a folder, not a regular file", "it is a loop
        of symbolic links"...; for a readable regular file, "it cannot be read". */
    juce::String of (const juce::File& file);

    /** "a folder", "a FIFO (named pipe)", "a character device"... for a mode
        from stat; "a regular file" for one. */
    juce::String kindOf (mode_t mode);
}
