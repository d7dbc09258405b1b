#include "InterruptCleanup.h"

#include <atomic>
#include <climits>
#include <csignal>
#include <cstring>
#include <unistd.h>
#include <vector>

namespace
{
    // A render writes the audio and the state; while they are moved into place
    // each may have a temporary name and a kept copy of the file it replaces.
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
    // Every signal whose default action ends the process; the crash signals
    // too, since the handler only unlinks and re-raises.
    std::vector<int> endingSignals { SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF,
                                     SIGXFSZ, SIGXCPU, SIGPIPE, SIGIO, SIGPWR, SIGSYS, SIGTRAP, SIGABRT, SIGBUS,
                                     SIGFPE, SIGILL, SIGSEGV };
   #ifdef SIGSTKFLT
    endingSignals.push_back (SIGSTKFLT);
   #endif
    for (int realTime = SIGRTMIN; realTime <= SIGRTMAX; ++realTime)
        endingSignals.push_back (realTime);

    for (const int signalNumber : endingSignals)
    {
        struct sigaction current {};
        // A signal the caller chose to ignore (nohup, a shell's SIGPIPE policy)
        // must keep being ignored, and one with a handler of its own keeps it.
        if (::sigaction (signalNumber, nullptr, &current) != 0 || current.sa_handler != SIG_DFL)
            continue;

        struct sigaction action {};
        action.sa_handler = removeTemporariesAndStop;
        sigfillset (&action.sa_mask);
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
