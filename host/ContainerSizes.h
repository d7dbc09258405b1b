#pragma once

#include <juce_core/juce_core.h>

/** What a WAV (RIFF, RIFX, RF64, BW64) or AIFF/AIFC file's own header claims about
    its sample data, read from the file itself: where the sample data starts
    and how many bytes of it the header declares, set against the size of the
    file, and the sample format as the file states it. A decoder quietly
    shortens a claim the file cannot meet, so only the header tells a file cut
    short from a whole one; and only the values a streaming writer leaves in
    it tell a file whose writer could not know its length from one that was
    cut. The decoder also turns a header it cannot make sense of into its own
    internal wording, or a sample rate into a number the file does not hold:
    what is wrong is told from the header itself. Of a FLAC file only the
    metadata blocks in front of the audio are followed, for the same reason. */
class ContainerSizes
{
public:
    enum class Claim
    {
        notChunked,    // not a RIFF or FORM file (FLAC): no claim to check here
        dataNotFound,  // the chunks cannot be followed to the sample data
        whole,         // every declared byte of sample data is in the file
        unknownLength, // a size the writer could not know: the data runs to the end of the file
        beyondTheFile  // a real claim the file does not meet: it was cut short
    };

    /** The chunks walked before the sample data at most; the decoder gives
        up long before this, and the walk stays short whatever the file. */
    static constexpr int maxChunksBeforeData = 100000;

    /** The most channels a file may declare, as many as the decoder takes. */
    static constexpr int maxChannels = 1024;

    /** Reads the header of the file open on `descriptor` with positional
        reads (the descriptor's offset is left alone), the container starting
        `containerStart` bytes in (after a tag in front of it). `frameBytes`
        is the size of one frame as the decoder reads it: streaming writers
        round their placeholder sizes down to whole frames. */
    static ContainerSizes read (int descriptor, juce::int64 fileBytes, int frameBytes, juce::int64 containerStart = 0,
                                bool searchWholeSound = true);

    /** Where the tags appended to a streamed file start, if they start in
        the `count` bytes of its sound read from `at` (held at `bytes`):
        the sound between soundSearchFrom and soundSearchTo, which read()
        left unsearched, is looked through by the one that reads it, so that
        a long file is not read twice. -1 where they do not. */
    juce::int64 tagsStartInSound (int descriptor, juce::int64 fileBytes, const unsigned char* bytes, juce::int64 at, size_t count) const;

    /** What keeps the header from describing one stream of samples, in
        words (a missing or repeated chunk, a file that ends inside its
        header...); empty when nothing does. */
    juce::String fault() const;

    /** The fields of a WAV `fmt ` or AIFF `COMM` chunk, as the file holds them. */
    struct SampleFormat
    {
        bool found = false;
        /** WAV only: 1 plain PCM, 3 float, the sub-format's tag for an extensible
            one (0 for a sub-format GUID that holds no tag). */
        int formatTag = 0;
        bool extensible = false;
        int channels = 0;
        /** Any value the field can hold: AIFF's 80-bit float may be zero,
            negative, not a number or infinite. */
        long double sampleRate = 0;
        /** WAV only: the bytes of one frame. */
        int blockAlign = 0;
        int bitsPerSample = 0;
        /** AIFF only: the frames COMM counts. */
        juce::uint64 frames = 0;
        /** AIFF only: the type of its samples, "NONE" for plain AIFF; empty
            when its four bytes are not all printable (see compressionCode). */
        juce::String compression;
        juce::uint32 compressionCode = 0;
    };

    /** Whether the samples are 24-bit PCM in 4-byte blocks (the layout
        ALSA's recorder writes): the block align says so, but not which three
        of the four bytes hold the sample. */
    bool holds24BitSamplesIn4Bytes() const;

    bool isAiff = false;
    bool isFlac = false;
    /** The container's own name: RIFF, RIFX, RF64, BW64 or FORM. */
    juce::String containerId;
    /** Multi-byte samples are big-endian (RIFX, AIFF). */
    bool bigEndian = false;
    SampleFormat format;

    Claim claim = Claim::notChunked;
    /** The first byte of sample data (for AIFF, after the SSND offset; for
        FLAC, the start of the file after any tags in front of it). */
    juce::int64 sampleDataStart = 0;
    /** The bytes of sample data the header declares. */
    juce::uint64 declaredSampleBytes = 0;
    /** The bytes from the start of the sample data to the end of the file. */
    juce::uint64 heldSampleBytes = 0;
    /** Where the sound the host plays ends: every byte from sampleDataStart
        to here is sample data by the host's own reading, and no byte after
        it is. For a whole claim inside a container the file holds, the
        sample data as the header sizes it (for AIFF as COMM counts it); for
        a length its writer could not know, and for a FLAC that counts no
        samples, the end of the file before the tags appended to it; for a
        FLAC that counts them, the end of the file (its decoder stops at the
        count). A decoder that would read on past it is never let. */
    juce::int64 audioEnd = 0;
    /** Where, without `searchWholeSound`, an ID3v2 tag appended to a
        streamed file's sound may still start, unsearched (empty when none
        can): tagsStartInSound() looks there. */
    juce::int64 soundSearchFrom = 0;
    juce::int64 soundSearchTo = 0;

private:
    enum class WalkEnd
    {
        notChunked,      // a FLAC's metadata was followed to its audio, or no walk was made
        endOfFile,       // every chunk was whole and none held samples
        insideChunk,     // the file ends inside a chunk before the sample data
        insideHeader,    // ... or inside a chunk's 8-byte header
        tooManyChunks,
        notAChunk,       // the walk met bytes that are no chunk id before the sample data
        noStreamInfo,    // a FLAC whose first metadata block is not its stream info
        sampleData       // the sample data was reached
    };

    class HeaderWindow;
    static ContainerSizes readChunks (HeaderWindow& header, juce::int64 fileBytes, int frameBytes, juce::int64 containerStart);
    WalkEnd walkFlacMetadata (HeaderWindow& header, juce::int64 fileBytes, juce::int64 offset);
    /** Where the tags appended after `from` begin (ID3v1 with its extended
        block, APE, ID3v2) in a file whose sizes do not say where its sound
        ends, found where the bytes show more than sound gives by chance: a
        whole tag that marks its own start (ID3v1 by its place, APE and
        ID3v2 by their footers), one whose own size ends exactly where the
        file or the next tag does, or the last of them cut short by the end
        of the file where its header shows it (for ID3v2 with its first
        frame's), with whole chunks of known ids among them (sizes in the
        byte order `bigEndian` gives). `fileBytes` when there are none. */
    juce::int64 findTrailingTags (HeaderWindow& header, juce::int64 from, juce::int64 fileBytes);
    /** The first place from `from` to `to` where tags and chunks run to
        tagsEnd; only ID3v2's mark is followed before `nearEndFrom`. -1 where none is. */
    juce::int64 firstTagStartBetween (HeaderWindow& header, juce::int64 from, juce::int64 to, juce::int64 nearEndFrom) const;
    void holdAgainstFrameCount (int frameBytes);
    void findAudioEnd (HeaderWindow& header, juce::int64 fileBytes, int frameBytes);
    void noteSizesDisagree (const juce::String& text);

    WalkEnd walkEnd = WalkEnd::notChunked;
    bool searchWholeSound = true;
    /** Where the tags appended to the sound must run to: the file's end
        before the tags that mark their own start. */
    juce::int64 tagsEnd = 0;
    /** A FLAC whose stream info counts its samples: its decoder stops there. */
    bool flacCountsFrames = false;
    /** Where the walk stopped before the sample data: the id of the chunk
        the file ends inside when it is one the walk knows (bytes a wrong
        size led it to are not), its offset, what it claims and what the
        file holds after its header. */
    juce::String chunkCutShort;
    juce::int64 chunkCutShortAt = 0;
    juce::uint64 chunkCutShortClaim = 0;
    juce::uint64 chunkCutShortHeld = 0;
    /** The file holds every byte its container declares. */
    bool containerWhole = false;
    /** The container's own size is real, the file holds it and the sample
        chunk lies within it: two sizes agree on where the sound ends. */
    bool containerHoldsSound = false;
    bool formatBeforeSamples = false;
    /** An SSND chunk whose size leaves no room for its own offset and block size fields. */
    bool sampleChunkTooShort = false;
    juce::uint64 sampleChunkSize = 0;
    /** An AIFF's COMT chunk (any of them) counts more comments than it holds. */
    bool commentsOverrun = false;
    /** Where an SSND chunk's samples start in its data; past its end, there are none. */
    juce::uint64 sampleOffset = 0;
    bool sampleOffsetBeyondChunk = false;
    /** The sizes of the sample chunk as one field and another give them,
        where they disagree (empty when they do not): the sample chunk
        running past its container's end, an RF64 data size that differs
        from ds64's, COMM counting more frames than SSND holds, a streaming
        writer's placeholder beside a real container size. */
    juce::String sizesDisagree;
    /** fmt or COMM chunks, counted through a whole file. */
    int formatChunks = 0;
    bool formatChunkTooShort = false;
    bool rf64 = false;
    bool rf64SizesMissing = false;
    int ds64Chunks = 0;
    /** Sample chunks, counted through a whole file. */
    int sampleChunks = 0;
};
