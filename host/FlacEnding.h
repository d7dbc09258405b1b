#pragma once

#include <juce_core/juce_core.h>

/** How a FLAC's frames end, as its reference decoder finds them going
    through the file: frames carry no length, so only decoding tells a file
    whose end cuts a frame short (its header included) from one whose frame
    cannot be decoded, and a reader that stops short needs to know which. */
enum class FlacEnding
{
    whole,          // every frame decodes, and the last ends where the file does
    insideFrame,    // the frames decode until the file ends inside one
    undecodable     // a frame cannot be decoded with all its bytes in the file
};

/** Decodes the FLAC from `start` (its "fLaC" mark) to `end` in the file
    open on `descriptor`, with positional reads, and says how it ends. */
FlacEnding flacEndingOf (int descriptor, juce::int64 start, juce::int64 end);
