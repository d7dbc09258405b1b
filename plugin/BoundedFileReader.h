#pragma once

#include <juce_core/juce_core.h>

/** Reads a whole file only when it is a regular file (a link to one is fine)
    and no larger than a stated limit. A device, a FIFO or a folder named as a
    document would otherwise be read until memory runs out, or block for ever. */
namespace BoundedFileReader
{
enum class Result
{
    ok,
    missing,
    notRegularFile,
    tooLarge,
    unreadable
};

/** Fills data with the file's bytes; on any other result data is left empty. */
Result read (const juce::File& file, juce::MemoryBlock& data, size_t maxBytes);

/** A few words saying why a read failed, for a message after the file name. */
juce::String describe (Result result, size_t maxBytes);
} // namespace BoundedFileReader
