#pragma once

#include <juce_core/juce_core.h>

/** Removes the named temporary files of a run that a signal ends: an output
    written under a temporary name beside its target would otherwise stay
    there. Every signal whose default action ends the process is caught (an
    interrupt, a hang-up, a timer, a file size or CPU limit...), except those
    the run was started with ignored, which stay ignored. The handler only
    unlinks fixed paths and then lets the signal end the process as before. */
namespace InterruptCleanup
{
    /** Installs the handlers; the program calls this once at start. */
    void install();

    /** Marks a temporary file to be removed on an interrupt; returns a slot
        for forget(), or -1 when every slot is taken (the file is then only
        removed the ordinary way). */
    int remember (const juce::File& temporaryFile);

    /** The file was moved into place or removed: an interrupt leaves it alone. */
    void forget (int slot);
}
