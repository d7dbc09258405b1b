#pragma once

#include <juce_core/juce_core.h>

/** What a WAV (RIFF, RIFX, RF64) or AIFF/AIFC file's own header claims about
    its sample data, read from the file itself: where the sample data starts
    and how many bytes of it the header declares, set against the size of the
    file. A decoder quietly shortens a claim the file cannot meet, so only
    the header tells a file cut short from a whole one; and only the values a
    streaming writer leaves in it tell a file whose writer could not know its
    length from one that was cut. */
class ContainerSizes
{
public:
    enum class Claim
    {
        notChunked,    // not a RIFF or FORM file (FLAC): nothing to check here
        dataNotFound,  // the chunks cannot be followed to the sample data
        whole,         // every declared byte of sample data is in the file
        unknownLength, // a size the writer could not know: the data runs to the end of the file
        beyondTheFile  // a real claim the file does not meet: it was cut short
    };

    /** The chunks walked before the sample data at most; the decoder gives
        up long before this, and the walk stays short whatever the file. */
    static constexpr int maxChunksBeforeData = 100000;

    /** Reads the header of the file open on `descriptor` with positional
        reads (the descriptor's offset is left alone). `frameBytes` is the
        size of one frame as the decoder reads it: streaming writers round
        their placeholder sizes down to whole frames. */
    static ContainerSizes read (int descriptor, juce::int64 fileBytes, int frameBytes);

    Claim claim = Claim::notChunked;
    /** The first byte of sample data (for AIFF, after the SSND offset). */
    juce::int64 sampleDataStart = 0;
    /** The bytes of sample data the header declares. */
    juce::uint64 declaredSampleBytes = 0;
    /** The bytes from the start of the sample data to the end of the file. */
    juce::uint64 heldSampleBytes = 0;
};
