#pragma once

#include <juce_core/juce_core.h>

/** The search for the tags and chunks that taggers and tools append after
    the sound of a file whose sizes do not say where that sound ends: a
    streamed WAV or AIFF, or a FLAC that counts no samples. Sound may spell
    any bytes, so a tag is known only by a structure that checks itself,
    found from the file's end backward, each tag's start fixed by what was
    found after it:
    - an ID3v1 tag at its place, the last 128 bytes (with its extended block
      before it);
    - an APE tag by its header, whose flags say it is one, and whose size
      runs exactly to the tag found after it (or to the end of the file);
      one without a header by its footer, whose flags say it is one and
      that it has no header;
    - an ID3v2 tag by a header whose size (with its footer, where it flags
      one) runs exactly to the tag found after it (or to the end of the
      file);
    - a chunk of an id writers use whose size runs exactly there;
    - only as the last thing in the file, a tag the end of the file cuts
      short, where its whole header shows it (for ID3v2 a well-formed
      extended header if it has one and its first frame's header after it).
    Anything else is sound. Every byte is looked at once, whatever the sound
    spells. */
struct TrailingTags
{
    /** Where the sound starts: no tag is looked for before it (a FLAC's
        metadata blocks, whose text may spell anything, lie before it). */
    juce::int64 soundStart = 0;
    /** The end of the file, where the tags end. */
    juce::int64 fileEnd = 0;
    /** The byte order of the container's chunk sizes. */
    bool bigEndian = false;

    /** Where the tags begin, read with positional reads from `descriptor`;
        fileEnd where there are none. */
    juce::int64 start (int descriptor) const;

    /** Whether four bytes are the id of a chunk writers put in WAV and AIFF
        files. */
    static bool isKnownChunkId (const unsigned char* id);

    /** The most an ID3v2 tag can hold: a 28-bit size, a header and a footer.
        The sound is looked through this far back from each tag found. */
    static constexpr juce::int64 largestId3v2Bytes = 10 + 0x0FFFFFFF + 10;
    /** Tags followed back from the end at most. */
    static constexpr int maxTags = 16;
};
