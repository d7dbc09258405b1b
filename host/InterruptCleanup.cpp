#include "InterruptCleanup.h"

#include <atomic>
#include <climits>
#include <csignal>
#include <cstring>
#include <unistd.h>

namespace
{
    // A render writes at most the audio and the state at once; a few spare.
    constexpr int slotCount = 8;

    // Plain arrays: the handler may only touch memory that is already there.
    char paths[slotCount][PATH_MAX];
    std::atomic<bool> inUse[slotCount];
    // Taken by a caller; set before the path is written, cleared after the handler may no longer read it.
    std::atomic<bool> claimed[slotCount];

    static_assert (std::atomic<bool>::is_always_lock_free, "the signal handler reads these flags");

    extern "C" void removeTemporariesAndStop (int signalNumber)
    {
        for (int slot = 0; slot < slotCount; ++slot)
            if (inUse[slot].load (std::memory_order_acquire))
                ::unlink (paths[slot]);

        std::signal (signalNumber, SIG_DFL);
        std::raise (signalNumber);
    }
}

void InterruptCleanup::install()
{
    for (const int signalNumber : { SIGINT, SIGTERM, SIGHUP })
    {
        struct sigaction action {};
        action.sa_handler = removeTemporariesAndStop;
        sigemptyset (&action.sa_mask);
        ::sigaction (signalNumber, &action, nullptr);
    }
}

int InterruptCleanup::remember (const juce::File& temporaryFile)
{
    const auto path = temporaryFile.getFullPathName();
    if ((size_t) path.getNumBytesAsUTF8() >= (size_t) PATH_MAX)
        return -1;

    for (int slot = 0; slot < slotCount; ++slot)
    {
        if (claimed[slot].exchange (true))
            continue;
        std::strcpy (paths[slot], path.toRawUTF8());
        inUse[slot].store (true, std::memory_order_release);
        return slot;
    }
    return -1;
}

void InterruptCleanup::forget (int slot)
{
    if (slot >= 0 && slot < slotCount)
    {
        inUse[slot].store (false, std::memory_order_release);
        claimed[slot].store (false, std::memory_order_release);
    }
}
