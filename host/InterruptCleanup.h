#pragma once

#include <juce_core/juce_core.h>

/** Removes the temporary files of a run that is interrupted (Ctrl-C, SIGTERM,
    SIGHUP): a render writes its output beside the target first, and a killed
    run would otherwise leave that half-written file there. The handler only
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
