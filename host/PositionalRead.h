#pragma once

#include <juce_core/juce_core.h>

#include <cerrno>
#include <unistd.h>

/** Reads up to `count` bytes at `offset` of the file open on `descriptor`
    without moving its offset, going on after a signal or a short read:
    fewer come back only where the file ends or cannot be read. The reader
    looks at a file through several views at once (the decoder's, the
    header walk's, the tag search's), so none of them may rely on where
    another left the shared offset. */
inline size_t readAt (int descriptor, juce::int64 offset, void* destination, size_t count)
{
    size_t done = 0;
    while (done < count)
    {
        const auto got = ::pread (descriptor, static_cast<char*> (destination) + done, count - done, (off_t) (offset + (juce::int64) done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        done += (size_t) got;
    }
    return done;
}
