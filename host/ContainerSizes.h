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
    static ContainerSizes read (int descriptor, juce::int64 fileBytes, int frameBytes, juce::int64 containerStart = 0);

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
        it is. findAudioEnd() decides it. */
    juce::int64 audioEnd = 0;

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
    /** What the file's header says, with no decision on where its sound ends. */
    static ContainerSizes readChunks (HeaderWindow& header, int descriptor, juce::int64 fileBytes, int frameBytes, juce::int64 containerStart);
    WalkEnd walkFlacMetadata (HeaderWindow& header, juce::int64 fileBytes, juce::int64 offset);
    void holdAgainstFrameCount (int frameBytes);
    /** The one place that decides where the sound ends:
        - sizes that agree, held by the file, decide;
        - a FLAC that counts its samples must hold them: its frames are its sound;
        - a streamed WAV or AIFF, and a FLAC that counts no samples, ends
          where its trailing tags begin, searched for from its first frame. */
    void findAudioEnd (int descriptor, juce::int64 fileBytes, int frameBytes);
    void noteSizesDisagree (const juce::String& text);

    WalkEnd walkEnd = WalkEnd::notChunked;
    /** A FLAC whose stream info counts its samples: its decoder stops there. */
    bool flacCountsFrames = false;
    /** Where a FLAC's first frame starts, after its metadata blocks. */
    juce::int64 flacFramesStart = 0;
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
    /** Where the container ends by its own size, when that size is real
        (0 when it is not), and where the sample chunk ends by its own. */
    juce::uint64 containerEnd = 0;
    juce::uint64 sampleChunkEnd = 0;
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
