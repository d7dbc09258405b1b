/*
 * Explains why a path cannot be used by looking at what it really is, rather than only saying
 * whether it exists.
 */
#include "PathDescription.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

juce::String PathDescription::kindOf (mode_t mode)
{
    if (S_ISREG (mode))  return "a regular file";
    if (S_ISDIR (mode))  return "a folder";
    if (S_ISFIFO (mode)) return "a FIFO (named pipe)";
    if (S_ISCHR (mode))  return "a character device";
    if (S_ISBLK (mode))  return "a block device";
    if (S_ISSOCK (mode)) return "a socket";
    return "not a regular file";
}

juce::String PathDescription::of (const juce::File& file)
{
    const auto* path = file.getFullPathName().toRawUTF8();
    struct stat info {};
    // lstat comes first, so that a dangling or looping symbolic link is told apart from a name
    // that does not exist; stat then follows the link.
    if (::lstat (path, &info) != 0)
        return errno == ENOENT || errno == ENOTDIR ? juce::String ("no such file") : juce::String (std::strerror (errno));

    if (::stat (path, &info) != 0)
    {
        if (errno == ELOOP)
            return "it is a loop of symbolic links";
        if (errno == ENOENT || errno == ENOTDIR)
            return "it is a symbolic link to a missing file";
        return std::strerror (errno);
    }

    if (! S_ISREG (info.st_mode))
        return "it is " + kindOf (info.st_mode) + ", not a regular file";
    if (::access (path, R_OK) != 0)
        return std::strerror (errno);
    // A regular file that access reports as readable still gets this general answer.
    return "it cannot be read";
}
