/*
 * Reads a file through one open descriptor, so its type and size are judged on what was opened.
 * The read loop caps the buffer at one byte past the limit even if the file grows.
 * ScopedDescriptor closes the descriptor on every return path. describe turns a result into short
 * words, naming the limit in megabytes when it divides evenly.
 */
#include "plugin/BoundedFileReader.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace BoundedFileReader
{
namespace
{
    struct ScopedDescriptor
    {
        explicit ScopedDescriptor (int d) : descriptor (d) {}
        ~ScopedDescriptor()
        {
            if (descriptor >= 0)
                ::close (descriptor);
        }
        ScopedDescriptor (const ScopedDescriptor&) = delete;
        ScopedDescriptor& operator= (const ScopedDescriptor&) = delete;

        int descriptor;
    };
}

Result read (const juce::File& file, juce::MemoryBlock& data, size_t maxBytes)
{
    // Cleared first, so every early return leaves data empty.
    data.reset();

    // Non-blocking, so that opening a FIFO with no writer returns at once;
    // the type is then checked on what was actually opened, not on the name.
    ScopedDescriptor opened (::open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (opened.descriptor < 0)
        return errno == ENOENT || errno == ENOTDIR ? Result::missing : Result::unreadable;

    struct stat info {};
    if (::fstat (opened.descriptor, &info) != 0)
        return Result::unreadable;
    if (! S_ISREG (info.st_mode))
        return Result::notRegularFile;
    if ((unsigned long long) info.st_size > (unsigned long long) maxBytes)
        return Result::tooLarge;

    // The file may grow while it is read: never hold more than one byte past
    // the limit, and refuse the file if that byte arrives.
    const auto limit = maxBytes + 1;
    // Starts at the reported size plus one: a 100-byte file with a limit of 1000 gets a 101-byte
    // buffer, and a read returning 0 then ends the loop.
    juce::MemoryBlock buffer (juce::jmin ((size_t) info.st_size + 1, limit));
    size_t total = 0;
    for (;;)
    {
        if (total == buffer.getSize())
        {
            if (buffer.getSize() >= limit)
                break;
            // Doubling stops at limit, and a full buffer of limit bytes ends the loop without
            // reading further.
            buffer.setSize (juce::jmin (buffer.getSize() * 2, limit));
        }

        const auto got = ::read (opened.descriptor, static_cast<char*> (buffer.getData()) + total, buffer.getSize() - total);
        if (got < 0)
        {
            // A read interrupted by a signal is tried again.
            if (errno == EINTR)
                continue;
            return Result::unreadable;
        }
        if (got == 0)
            break;
        total += (size_t) got;
    }

    // Only reached when the file held more than maxBytes, for instance because it grew after
    // fstat.
    if (total > maxBytes)
        return Result::tooLarge;

    // Only the bytes read are copied; the buffer may be larger than total.
    data.replaceAll (buffer.getData(), total);
    return Result::ok;
}

namespace
{
    juce::String describeSize (size_t bytes)
    {
        constexpr size_t megabyte = 1024 * 1024;
        // 1048576 bytes reads as "1 MB", but 1500000 stays in bytes.
        if (bytes >= megabyte && bytes % megabyte == 0)
            return juce::String (bytes / megabyte) + " MB";
        return juce::String (bytes) + " bytes";
    }
}

juce::String describe (Result result, size_t maxBytes)
{
    switch (result)
    {
        case Result::ok:             return "read";
        case Result::missing:        return "no such file";
        case Result::notRegularFile: return "not a regular file";
        case Result::tooLarge:       return "larger than " + describeSize (maxBytes);
        case Result::unreadable:
        default:                     return "cannot be read";
    }
}
} // namespace BoundedFileReader
