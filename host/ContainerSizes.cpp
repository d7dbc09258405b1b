#include "ContainerSizes.h"

#include "PositionalRead.h"

#include "TrailingTags.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <cstring>
#include <vector>

/** Header bytes read through a window: a walk over many small chunks
    costs one system call per window instead of one per chunk, and a
    chunk that is skipped is never read. */
class ContainerSizes::HeaderWindow
{
public:
    HeaderWindow (int fileDescriptor, juce::int64 size, size_t windowBytes = 64 * 1024)
        : descriptor (fileDescriptor), fileBytes (size), bytes (windowBytes)
    {
    }

    /** Copies `count` bytes from `offset`; false when the file ends first. */
    bool read (juce::int64 offset, void* destination, size_t count)
    {
        jassert (count <= bytes.size());
        const auto* held = view (offset, count);
        if (held == nullptr)
            return false;
        std::memcpy (destination, held, count);
        return true;
    }

    /** The `count` bytes from `offset` inside the window, read first when
        they are not in it; nullptr when the file ends first. */
    const unsigned char* view (juce::int64 offset, size_t count)
    {
        if (count > bytes.size() || offset < 0 || offset > fileBytes - (juce::int64) count)
            return nullptr;
        if (offset < windowStart || offset + (juce::int64) count > windowStart + windowFill)
            if (! fill (offset) || (juce::int64) count > windowFill)
                return nullptr;
        return bytes.data() + (offset - windowStart);
    }

private:
    bool fill (juce::int64 offset)
    {
        windowStart = offset;
        windowFill = (juce::int64) readAt (descriptor, offset, bytes.data(), bytes.size());
        return windowFill > 0;
    }

    int descriptor;
    juce::int64 fileBytes;
    juce::int64 windowStart = 0;
    juce::int64 windowFill = 0;
    std::vector<unsigned char> bytes;
};

namespace
{
    bool hasId (const unsigned char* bytes, const char* four)
    {
        return std::memcmp (bytes, four, 4) == 0;
    }

    /** Sizes a writer leaves in a header it cannot go back to (it writes to
        a pipe): all ones, the largest signed value, and sox's 0x7FFFF000 for
        WAV and 0x7F000000 for AIFF. Writers round them down to whole frames,
        so with `frameBytes` those count too. */
    bool isStreamingPlaceholder (juce::uint64 size, int frameBytes)
    {
        if (size == ~(juce::uint64) 0)
            return true;
        for (const juce::uint64 placeholder : { 0xFFFFFFFFull, 0x7FFFFFFFull, 0x7FFFF000ull, 0x7F000000ull })
            if (size == placeholder || (frameBytes > 0 && size == placeholder - placeholder % (juce::uint64) frameBytes))
                return true;
        return false;
    }

    /** An AIFF sample rate: an 80-bit IEEE extended float (sign, 15-bit
        exponent, 64-bit mantissa with its integer bit written out). */
    long double extendedFloat (const unsigned char* bytes)
    {
        const int exponent = ((bytes[0] & 0x7F) << 8) | bytes[1];
        juce::uint64 mantissa = 0;
        for (int i = 2; i < 10; ++i)
            mantissa = (mantissa << 8) | bytes[i];
        const bool negative = (bytes[0] & 0x80) != 0;

        long double value;
        if (exponent == 0x7FFF)
            value = (mantissa << 1) == 0 ? std::numeric_limits<long double>::infinity()
                                         : std::numeric_limits<long double>::quiet_NaN();
        else
            value = std::ldexp ((long double) mantissa, exponent - 16383 - 63);
        return negative ? -value : value;
    }

    /** The tag an extensible format's sub-format GUID starts with. */
    constexpr int extensibleTag = 0xFFFE;

    /** Whether an extensible format's sub-format GUID is one of those that
        carry a format tag in their first field: the standard one
        (tag-0000-0010-8000-00AA00389B71), or the ambisonic one. Its second
        and third fields follow the file's byte order. */
    bool isKnownSubFormat (const unsigned char* guid, bool bigEndian)
    {
        struct Tail { unsigned char fields[4]; unsigned char bigEndianFields[4]; unsigned char rest[8]; };
        static const Tail tails[] = {
            { { 0x00, 0x00, 0x10, 0x00 }, { 0x00, 0x00, 0x00, 0x10 }, { 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71 } },
            { { 0x21, 0x07, 0xD3, 0x11 }, { 0x07, 0x21, 0x11, 0xD3 }, { 0x86, 0x44, 0xC8, 0xC1, 0xCA, 0x00, 0x00, 0x00 } },
        };
        const auto firstFieldHigh = bigEndian ? (guid[0] | guid[1]) : (guid[2] | guid[3]);
        return firstFieldHigh == 0
            && std::any_of (std::begin (tails), std::end (tails), [guid, bigEndian] (const Tail& tail)
                            {
                                return std::memcmp (guid + 4, bigEndian ? tail.bigEndianFields : tail.fields, 4) == 0
                                    && std::memcmp (guid + 8, tail.rest, 8) == 0;
                            });
    }

    /** Whether the comments an AIFF's COMT chunk counts lie within it:
        each a time stamp, a marker id, a length and that much text, padded
        to an even length. */
    template <typename Header>
    bool commentsFitChunk (Header& header, juce::int64 body, juce::uint64 chunkBytes)
    {
        unsigned char count[2];
        if (chunkBytes < 2 || ! header.read (body, count, sizeof (count)))
            return false;
        juce::uint64 position = 2;
        for (int comment = 0; comment < juce::ByteOrder::bigEndianShort (count); ++comment)
        {
            unsigned char fields[8];
            if (position + 8 > chunkBytes || ! header.read (body + (juce::int64) position, fields, sizeof (fields)))
                return false;
            const auto length = (juce::uint64) (juce::uint16) juce::ByteOrder::bigEndianShort (fields + 6);
            position += 8 + length;
            if (position > chunkBytes)
                return false;
            position += length & 1;
        }
        return true;
    }

    bool isPrintable (const unsigned char* bytes, int count)
    {
        return std::all_of (bytes, bytes + count, [] (unsigned char c) { return c >= 0x20 && c < 0x7F; });
    }

    /** The marks tags start with: ID3v1 ("TAG", "TAG+" for its extended
        block), APE's header and ID3v2's header. */
    constexpr const char* tagMarks[] = { "TAG", "APETAGEX", "ID3" };

    /** Whether `count` bytes start with one of the tag marks, or with as
        much of one as they hold. */
    bool startsLikeTag (const unsigned char* bytes, size_t count)
    {
        return std::any_of (std::begin (tagMarks), std::end (tagMarks), [bytes, count] (const char* mark)
                            {
                                return std::memcmp (bytes, mark, std::min (count, std::strlen (mark))) == 0;
                            });
    }
}

ContainerSizes::WalkEnd ContainerSizes::walkFlacMetadata (HeaderWindow& header, juce::int64 fileBytes, juce::int64 offset)
{
    // Each block: a byte with the last-block flag and the type, then a
    // 24-bit length; stream info (type 0, 34 bytes) comes first.
    for (int block = 0; block <= maxChunksBeforeData; ++block)
    {
        unsigned char blockHeader[4];
        if (! header.read (offset, blockHeader, sizeof (blockHeader)))
            return WalkEnd::insideHeader;
        const auto length = ((juce::int64) blockHeader[1] << 16) | (blockHeader[2] << 8) | blockHeader[3];
        if (block == 0 && ((blockHeader[0] & 0x7F) != 0 || length != 34))
            return WalkEnd::noStreamInfo;
        if (block == 0)
        {
            // Its total of samples is 36 bits from the low four of byte 13;
            // zero is a writer's "unknown".
            unsigned char total[5];
            flacCountsFrames = header.read (offset + 4 + 13, total, sizeof (total))
                            && ((total[0] & 0x0F) | total[1] | total[2] | total[3] | total[4]) != 0;
        }
        offset += 4 + length;
        if (offset > fileBytes)
            return WalkEnd::insideChunk;
        flacFramesStart = offset;
        if ((blockHeader[0] & 0x80) != 0)
            return WalkEnd::notChunked;
    }
    return WalkEnd::tooManyChunks;
}

namespace
{
    /** Whether the bytes from `offset`, after an empty sample chunk whose
        sizes do not say whether sound follows, are what a finished file
        carries there: whole chunks one after another (ids of printable
        characters, each size followed exactly), then nothing or the tags
        at the end of the file as a streamed file's are found. Sound gives
        neither by chance: a chunk run must end exactly where they start. */
    template <typename Header>
    bool onlyChunksAndTagsFrom (Header& header, int descriptor, juce::int64 offset, juce::int64 fileBytes, bool bigEndian)
    {
        const auto end = TrailingTags { offset, fileBytes, bigEndian }.start (descriptor);
        for (int chunk = 0; chunk <= ContainerSizes::maxChunksBeforeData && offset < end; ++chunk)
        {
            unsigned char chunkHeader[8];
            if (! header.read (offset, chunkHeader, sizeof (chunkHeader)) || ! isPrintable (chunkHeader, 4))
                return false;
            // Padded to an even length or, as some writers leave it, not.
            const auto size = (juce::int64) (bigEndian ? juce::ByteOrder::bigEndianInt (chunkHeader + 4) : juce::ByteOrder::littleEndianInt (chunkHeader + 4));
            if (offset + 8 + size > end)
                return false;
            offset += 8 + size + (offset + 8 + size < end ? (size & 1) : 0);
        }
        return offset == end;
    }
}

void ContainerSizes::noteSizesDisagree (const juce::String& text)
{
    // The first found is the one the walk went on from.
    if (sizesDisagree.isEmpty())
        sizesDisagree = text;
}

void ContainerSizes::findAudioEnd (int descriptor, juce::int64 fileBytes, int frameBytes)
{
    // Where the sizes do not say where the sound ends, the tags appended to
    // it do; a FLAC's metadata, before its first frame, is no sound to
    // search.
    const TrailingTags tagsAfterSound { isFlac ? flacFramesStart : sampleDataStart, fileBytes, bigEndian };
    // A container of real size, held by the file, with the sample chunk
    // inside it: two sizes agree on where the sound ends.
    const bool sizesAgree = containerEnd > 0 && containerEnd <= (juce::uint64) fileBytes && sampleChunkEnd <= containerEnd;
    switch (claim)
    {
        case Claim::whole:
        {
            // COMM counts an AIFF's frames: what its SSND chunk holds beyond
            // them is not sound (a count of zero is left by writers that
            // never filled it in).
            auto bytes = declaredSampleBytes;
            if (isAiff && format.frames > 0 && frameBytes > 0 && ! isStreamingPlaceholder (format.frames * (juce::uint64) frameBytes, frameBytes))
                bytes = std::min (bytes, format.frames * (juce::uint64) frameBytes);
            audioEnd = sampleDataStart + (juce::int64) bytes;
            // Sizes that agree decide: their sound may spell any tag. One
            // size alone (beside a streaming writer's container, or in a
            // container the file cuts short) is held to the tags.
            if (! sizesAgree)
                audioEnd = std::min (audioEnd, tagsAfterSound.start (descriptor));
            break;
        }
        case Claim::unknownLength:
            audioEnd = tagsAfterSound.start (descriptor);
            break;
        case Claim::notChunked:
            // A FLAC that counts its samples must hold them, and its decoder
            // stops at the count: its frames are its sound. One that counts
            // none ends where its tags begin.
            audioEnd = isFlac && walkEnd == WalkEnd::notChunked && ! flacCountsFrames ? tagsAfterSound.start (descriptor) : fileBytes;
            break;
        case Claim::dataNotFound:
        case Claim::beyondTheFile:
            audioEnd = sampleDataStart;
            break;
    }
}

ContainerSizes ContainerSizes::read (int descriptor, juce::int64 fileBytes, int frameBytes, juce::int64 containerStart)
{
    HeaderWindow header (descriptor, fileBytes);
    auto sizes = readChunks (header, descriptor, fileBytes, frameBytes, containerStart);
    sizes.holdAgainstFrameCount (frameBytes);
    sizes.findAudioEnd (descriptor, fileBytes, frameBytes);
    return sizes;
}

ContainerSizes ContainerSizes::readChunks (HeaderWindow& header, int descriptor, juce::int64 fileBytes, int frameBytes, juce::int64 containerStart)
{
    ContainerSizes sizes;
    sizes.sampleDataStart = containerStart;
    unsigned char start[12];
    if (header.read (containerStart, start, 4) && hasId (start, "fLaC"))
    {
        sizes.isFlac = true;
        sizes.walkEnd = sizes.walkFlacMetadata (header, fileBytes, containerStart + 4);
        return sizes;
    }
    if (! header.read (containerStart, start, sizeof (start)))
        return sizes;

    const bool rf64 = hasId (start, "RF64") || hasId (start, "BW64");
    const bool aiff = hasId (start, "FORM");
    const bool aifc = aiff && hasId (start + 8, "AIFC");
    const bool bigEndian = aiff || hasId (start, "RIFX");
    if (! (rf64 || aiff || bigEndian || hasId (start, "RIFF")))
        return sizes;
    sizes.isAiff = aiff;
    sizes.bigEndian = bigEndian;
    sizes.rf64 = rf64;
    sizes.containerId = juce::String (reinterpret_cast<const char*> (start), 4);

    const auto size16 = [bigEndian] (const unsigned char* bytes) -> int
    {
        return bigEndian ? juce::ByteOrder::bigEndianShort (bytes) : juce::ByteOrder::littleEndianShort (bytes);
    };
    const auto size32 = [bigEndian] (const unsigned char* bytes) -> juce::uint64
    {
        return bigEndian ? juce::ByteOrder::bigEndianInt (bytes) : juce::ByteOrder::littleEndianInt (bytes);
    };
    // The bytes the RIFF/FORM container says follow its 8-byte header; an
    // RF64 puts all ones here and the real figure in its ds64 chunk.
    auto containerBytes = size32 (start + 4);
    juce::uint64 ds64DataBytes = 0;
    bool hasDs64 = false;
    const auto findContainerWhole = [&]
    {
        return containerBytes != 0 && ! isStreamingPlaceholder (containerBytes, 0)
            && containerBytes <= (juce::uint64) (fileBytes - containerStart - 8);
    };

    sizes.claim = Claim::dataNotFound;
    sizes.walkEnd = WalkEnd::endOfFile;
    juce::int64 offset = containerStart + 12;
    for (int chunk = 0; chunk <= maxChunksBeforeData; ++chunk)
    {
        // Past a whole sample chunk the walk only counts what a decoder
        // would also look at; what it meets there is no fault of the header.
        const bool pastSamples = sizes.sampleChunks > 0;
        unsigned char chunkHeader[8];
        if (! header.read (offset, chunkHeader, sizeof (chunkHeader)))
        {
            if (! pastSamples && offset < fileBytes)
            {
                sizes.walkEnd = WalkEnd::insideHeader;
                sizes.chunkCutShortAt = offset;
                sizes.containerWhole = findContainerWhole();
            }
            return sizes;
        }
        auto chunkBytes = size32 (chunkHeader + 4);
        const auto body = offset + 8;
        const bool isSampleChunk = hasId (chunkHeader, aiff ? "SSND" : "data");
        // Ids are four printable characters; bytes that are not cannot be
        // passed over as a chunk, as the decoder does not either.
        if (! pastSamples && ! isPrintable (chunkHeader, 4))
        {
            sizes.walkEnd = WalkEnd::notAChunk;
            sizes.chunkCutShortAt = offset;
            return sizes;
        }
        if (! pastSamples && ! isSampleChunk && chunkBytes > (juce::uint64) (fileBytes - body))
        {
            sizes.walkEnd = WalkEnd::insideChunk;
            if (TrailingTags::isKnownChunkId (chunkHeader))
                sizes.chunkCutShort = juce::String (reinterpret_cast<const char*> (chunkHeader), 4).trimEnd();
            sizes.chunkCutShortAt = offset;
            sizes.chunkCutShortClaim = chunkBytes;
            sizes.chunkCutShortHeld = (juce::uint64) (fileBytes - body);
            sizes.containerWhole = findContainerWhole();
            return sizes;
        }

        if (rf64 && hasId (chunkHeader, "ds64"))
        {
            // One too short to hold the sizes is as good as none. Only one
            // before the data gives its size: a second could say otherwise.
            unsigned char ds64[16];
            if (! pastSamples)
                ++sizes.ds64Chunks;
            if (! pastSamples && sizes.ds64Chunks == 1 && chunkBytes >= sizeof (ds64) && header.read (body, ds64, sizeof (ds64)))
            {
                if (containerBytes == 0xFFFFFFFFull)
                    containerBytes = (juce::uint64) juce::ByteOrder::littleEndianInt64 (ds64);
                ds64DataBytes = (juce::uint64) juce::ByteOrder::littleEndianInt64 (ds64 + 8);
                hasDs64 = true;
            }
        }
        else if (! aiff && hasId (chunkHeader, "fmt "))
        {
            if (++sizes.formatChunks == 1)
            {
                unsigned char fields[40];
                const auto fieldBytes = chunkBytes >= sizeof (fields) ? sizeof (fields) : (size_t) 16;
                sizes.formatChunkTooShort = chunkBytes < 16;
                if (! sizes.formatChunkTooShort && header.read (body, fields, fieldBytes))
                {
                    auto& format = sizes.format;
                    format.found = true;
                    format.formatTag = size16 (fields);
                    format.channels = size16 (fields + 2);
                    format.sampleRate = (long double) size32 (fields + 4);
                    format.blockAlign = size16 (fields + 12);
                    format.bitsPerSample = size16 (fields + 14);
                    // An extensible format says what its samples are in the
                    // first field of its sub-format GUID, which needs the
                    // whole extension.
                    if (format.formatTag == extensibleTag)
                    {
                        sizes.formatChunkTooShort = fieldBytes != sizeof (fields);
                        format.extensible = true;
                        format.formatTag = fieldBytes == sizeof (fields) && isKnownSubFormat (fields + 24, bigEndian)
                                               ? (int) size32 (fields + 24) : 0;
                    }
                    sizes.formatBeforeSamples = ! pastSamples;
                }
            }
        }
        else if (aiff && hasId (chunkHeader, "COMM"))
        {
            if (++sizes.formatChunks == 1)
            {
                // An AIFC's COMM goes on with the type of its samples.
                unsigned char fields[22];
                const auto fieldBytes = aifc ? sizeof (fields) : (size_t) 18;
                sizes.formatChunkTooShort = chunkBytes < fieldBytes;
                if (! sizes.formatChunkTooShort && header.read (body, fields, fieldBytes))
                {
                    auto& format = sizes.format;
                    format.found = true;
                    format.channels = size16 (fields);
                    format.frames = size32 (fields + 2);
                    format.bitsPerSample = size16 (fields + 6);
                    format.sampleRate = extendedFloat (fields + 8);
                    // Printed in a refusal only when it can be: it is the file's, not ours.
                    format.compressionCode = aifc ? juce::ByteOrder::bigEndianInt (fields + 18) : 0x4E4F4E45u; // "NONE"
                    if (! aifc)
                        format.compression = "NONE";
                    else if (isPrintable (fields + 18, 4))
                        format.compression = juce::String (reinterpret_cast<const char*> (fields + 18), 4);
                    sizes.formatBeforeSamples = ! pastSamples;
                }
            }
        }
        else if (aiff && hasId (chunkHeader, "COMT"))
        {
            // Each is judged: one that fits does not excuse another that overruns.
            sizes.commentsOverrun = sizes.commentsOverrun || ! commentsFitChunk (header, body, chunkBytes);
        }
        else if (isSampleChunk && pastSamples)
        {
            ++sizes.sampleChunks;
        }
        else if (isSampleChunk)
        {
            ++sizes.sampleChunks;
            sizes.walkEnd = WalkEnd::sampleData;
            // An SSND chunk counts its 8-byte offset and block size fields,
            // and its samples start `offset` bytes after them.
            const auto sampleRegion = aiff ? body + 8 : body;
            auto declared = chunkBytes;
            sizes.sampleDataStart = sampleRegion;
            if (aiff)
            {
                // A size that does not even cover those fields is a fault, not an empty chunk.
                sizes.sampleChunkTooShort = chunkBytes < 8;
                sizes.sampleChunkSize = chunkBytes;
                declared = chunkBytes >= 8 ? chunkBytes - 8 : 0;
                unsigned char dataOffset[4];
                if (header.read (body, dataOffset, sizeof (dataOffset)))
                    sizes.sampleOffset = juce::ByteOrder::bigEndianInt (dataOffset);
            }
            else if (rf64 && hasDs64 && chunkBytes == 0xFFFFFFFFull)
            {
                // The walk goes on after the true size: the placeholder ends
                // inside the samples of a file over 4 GB.
                declared = ds64DataBytes;
                chunkBytes = ds64DataBytes;
            }
            else if (rf64 && hasDs64 && chunkBytes != ds64DataBytes)
            {
                sizes.noteSizesDisagree ("its data chunk gives a size of " + juce::String (chunkBytes) + " bytes and its ds64 chunk one of "
                                         + juce::String (ds64DataBytes));
            }
            sizes.rf64SizesMissing = rf64 && ! hasDs64 && chunkBytes == 0xFFFFFFFFull;

            const bool placeholder = isStreamingPlaceholder (declared, frameBytes) || (aiff && isStreamingPlaceholder (chunkBytes, 0));
            // The offset is counted in the chunk's own data, which holds the
            // samples to its end; one past it leaves no samples.
            if (aiff && ! placeholder)
            {
                sizes.sampleOffsetBeyondChunk = sizes.sampleOffset > declared;
                declared -= std::min (declared, sizes.sampleOffset);
            }
            sizes.sampleDataStart += (juce::int64) sizes.sampleOffset;

            sizes.declaredSampleBytes = declared;
            sizes.heldSampleBytes = fileBytes > sizes.sampleDataStart ? (juce::uint64) (fileBytes - sizes.sampleDataStart) : 0;
            const auto containerEnd = (juce::uint64) containerStart + 8 + containerBytes;
            const bool containerSized = containerBytes != 0 && ! isStreamingPlaceholder (containerBytes, 0);
            // A writer that cannot seek may also leave zero for the data, and
            // for the container zero, a placeholder or a size that ends where
            // the data begins, with the data following all the same. A
            // container that counts what follows an empty data chunk holds
            // other chunks there, not sound. A finished empty file that
            // carries chunks or tags after it leaves the same sizes: they
            // are told from sound only where they run whole to the end of
            // the file, as sound does not by chance; fewer than 8 bytes are
            // too few to tell, and are taken for no sound.
            const auto heldAfterChunk = fileBytes > sampleRegion ? (juce::uint64) (fileBytes - sampleRegion) : 0;
            const bool emptyClaimWithDataAfter = declared == 0 && heldAfterChunk >= 8 && ! sizes.sampleChunkTooShort
                                              && (! containerSized || containerEnd <= (juce::uint64) sampleRegion)
                                              && ! onlyChunksAndTagsFrom (header, descriptor, sampleRegion, fileBytes, bigEndian);
            if (placeholder || emptyClaimWithDataAfter)
                sizes.claim = Claim::unknownLength;
            else if (declared > sizes.heldSampleBytes)
                sizes.claim = Claim::beyondTheFile;
            else
                sizes.claim = Claim::whole;

            // The container's size and the sample chunk's are two claims on
            // the same bytes. A placeholder data size beside a container
            // size that is real, ends inside the file after the data begins
            // and before the data would (a streaming writer's container ends
            // with its data or not at all), or a sized sample chunk running
            // past its container's end inside the file (one past the file's
            // end is a file cut short): one of them is wrong, and which
            // cannot be told.
            const auto chunkEnd = (juce::uint64) body + chunkBytes;
            sizes.containerEnd = containerSized ? containerEnd : 0;
            sizes.sampleChunkEnd = chunkEnd;
            if (containerSized && containerEnd < chunkEnd && containerEnd <= (juce::uint64) fileBytes
                && (placeholder ? containerEnd > (juce::uint64) sampleRegion : sizes.claim == Claim::whole && declared > 0))
                sizes.noteSizesDisagree ("its " + juce::String (aiff ? "SSND" : "data") + " chunk "
                                         + (placeholder ? "gives the size a streaming writer leaves (" + juce::String (chunkBytes)
                                                            + " bytes), and its " + sizes.containerId + " container a real one that ends at byte "
                                                            + juce::String (containerEnd) + ", before that chunk would"
                                                        : "claims " + juce::String (chunkBytes) + " bytes, running past the end of its "
                                                            + sizes.containerId + " container at byte " + juce::String (containerEnd)));

            // Where the container (or, when it gives no size or is cut
            // short, the file) goes on after the sample chunk, a chunk follows it (padded to an even length or,
            // as some writers leave it, not), or a tag: a size that ends
            // anywhere else takes in bytes of what follows.
            const bool containerWhole = containerSized && containerEnd <= (juce::uint64) fileBytes;
            const auto chunkStartsAt = [&] (juce::uint64 at)
            {
                unsigned char next[8];
                const auto room = (juce::uint64) fileBytes;
                if (at + 8 > room || ! header.read ((juce::int64) at, next, sizeof (next)))
                    return false;
                // A chunk the walk knows by its id is one, whatever its own
                // size says, and so is any in a file cut short.
                return startsLikeTag (next, sizeof (next))
                    || (isPrintable (next, 4) && (TrailingTags::isKnownChunkId (next) || ! containerWhole || size32 (next + 4) <= room - at - 8));
            };
            const auto nextChunk = chunkEnd + (chunkBytes & 1);
            const auto goesOnTo = containerWhole ? containerEnd : (juce::uint64) fileBytes;
            if (sizes.claim == Claim::whole && declared > 0 && nextChunk + 8 <= goesOnTo
                && ! chunkStartsAt (nextChunk) && ! chunkStartsAt (chunkEnd))
                sizes.noteSizesDisagree ("its " + juce::String (aiff ? "SSND" : "data") + " chunk claims " + juce::String (chunkBytes)
                                         + " bytes, and where they end no chunk starts, though " + (containerWhole ? "its " + sizes.containerId + " container" : juce::String ("the file"))
                                         + " goes on to byte " + juce::String (goesOnTo));

            // Samples that run to the end of the file have nothing after them.
            if (sizes.claim != Claim::whole)
                return sizes;
        }

        // Chunks are padded to an even length.
        offset = body + (juce::int64) (chunkBytes + (chunkBytes & 1));
    }
    if (sizes.sampleChunks == 0)
        sizes.walkEnd = WalkEnd::tooManyChunks;
    return sizes;
}

void ContainerSizes::holdAgainstFrameCount (int frameBytes)
{
    // An AIFF's COMM counts its frames as well as SSND sizes them: a file
    // that holds fewer is cut short, whatever SSND says; an SSND chunk whose
    // own data holds fewer, with other chunks after it, disagrees with COMM.
    if (! isAiff || ! format.found || claim != Claim::whole || frameBytes <= 0 || sampleOffsetBeyondChunk
        || isStreamingPlaceholder (format.frames * (juce::uint64) frameBytes, frameBytes))
        return;
    const auto counted = format.frames * (juce::uint64) frameBytes;
    if (counted > heldSampleBytes)
    {
        claim = Claim::beyondTheFile;
        declaredSampleBytes = counted;
    }
    else if (counted > declaredSampleBytes)
    {
        noteSizesDisagree ("its COMM chunk counts " + juce::String (format.frames) + " frames, more than the "
                           + juce::String (declaredSampleBytes / (juce::uint64) frameBytes) + " its SSND chunk holds");
    }
}

juce::String ContainerSizes::fault() const
{
    if (isFlac)
    {
        switch (walkEnd)
        {
            case WalkEnd::insideHeader:
            case WalkEnd::insideChunk:
                return "the file ends inside its metadata, before the first audio frame";
            case WalkEnd::noStreamInfo:
                return "its first metadata block is not the stream info, which says how its samples are stored";
            case WalkEnd::tooManyChunks:
                return "its metadata blocks cannot be followed to the first audio frame";
            case WalkEnd::notChunked:
            case WalkEnd::endOfFile:
            case WalkEnd::notAChunk:
            case WalkEnd::sampleData:
                return {};
        }
    }

    const juce::String samplesChunk (isAiff ? "SSND" : "data");
    const juce::String formatChunk (isAiff ? "COMM" : "fmt");
    switch (walkEnd)
    {
        case WalkEnd::notChunked:
        case WalkEnd::noStreamInfo:
            return {};
        case WalkEnd::insideHeader:
        case WalkEnd::insideChunk:
            if (containerWhole)
            {
                // The file holds all its container declares: not a cut file,
                // but a size that is wrong.
                if (chunkCutShort.isEmpty())
                    return "its chunk sizes do not lead to the sample data: at byte " + juce::String (chunkCutShortAt)
                         + ", where they lead, no chunk starts";
                return "its '" + chunkCutShort + "' chunk claims " + juce::String (chunkCutShortClaim)
                     + " bytes, more than the " + juce::String (chunkCutShortHeld)
                     + " after it in the file, which holds all its " + containerId + " container declares";
            }
            if (walkEnd == WalkEnd::insideHeader)
                return "the file ends inside its header, before the sample data";
            if (chunkCutShort.isEmpty())
                return "the file ends before the sample data";
            return "the file ends inside its '" + chunkCutShort + "' chunk, before the sample data";
        case WalkEnd::tooManyChunks:
            return "its chunks cannot be followed to the sample data";
        case WalkEnd::notAChunk:
            return "its chunks cannot be followed to the sample data: at byte " + juce::String (chunkCutShortAt)
                 + ", where they lead, the bytes are no chunk id";
        case WalkEnd::endOfFile:
            return format.found ? "it has no " + samplesChunk + " chunk, which would hold the samples"
                                : "it has neither a " + formatChunk + " chunk nor " + (isAiff ? "an" : "a") + " " + samplesChunk + " chunk";
        case WalkEnd::sampleData:
            break;
    }

    if (sampleChunks > 1)
        return "it has " + juce::String (sampleChunks) + " " + samplesChunk + " chunks: which of them holds the sound cannot be told";
    if (formatChunks > 1)
        return "it has " + juce::String (formatChunks) + " " + formatChunk + " chunks: which of them says how the samples are stored cannot be told";
    if (ds64Chunks > 1)
        return "it has " + juce::String (ds64Chunks) + " ds64 chunks: which of them gives the size of its data cannot be told";
    if (rf64SizesMissing)
        return "it is " + juce::String (containerId == "RF64" ? "an " : "a ") + containerId + " file, and no ds64 chunk gives the size of its data";
    if (sampleChunkTooShort)
        return "its SSND chunk gives a size of " + juce::String (sampleChunkSize)
             + " bytes, less than the 8 its own offset and block size fields take";
    if (sizesDisagree.isNotEmpty())
        return sizesDisagree + ": the two sizes disagree";
    if (formatChunkTooShort)
        return "its " + formatChunk + " chunk is too short to say how the samples are stored";
    // An AIFF may put its COMM chunk anywhere, but the walk stops where the
    // samples run to the end of the file; a WAV reader needs fmt first.
    if (isAiff && ! format.found && claim == Claim::beyondTheFile)
        return "the file ends inside its SSND chunk, and no COMM chunk before it says how the samples are stored";
    if (! format.found || (! isAiff && ! formatBeforeSamples))
        return "it has no " + formatChunk + " chunk" + (isAiff ? juce::String (claim == Claim::whole ? "" : " before its SSND chunk")
                                                               : juce::String (" before its data chunk"))
             + ", so how its samples are stored is unknown";
    if (format.channels < 1)
        return "its " + formatChunk + " chunk declares no channels";
    if (format.channels > maxChannels)
        return "its " + formatChunk + " chunk declares " + juce::String (format.channels) + " channels; at most "
             + juce::String (maxChannels) + " are read";
    if (isAiff)
    {
        // AIFC names its samples' type: integers in either byte order, or
        // floats. libsndfile writes little-endian 24-bit samples as "42n1".
        const juce::StringArray integers { "NONE", "twos", "sowt", "raw ", "in24", "in32", "23ni", "42ni", "42n1" };
        const juce::StringArray floats { "fl32", "FL32", "fl64", "FL64" };
        if (! integers.contains (format.compression) && ! floats.contains (format.compression))
            return "its samples are stored as " + (format.compression.isNotEmpty() ? "'" + format.compression + "'"
                                                                                  : "0x" + juce::String::toHexString ((int) format.compressionCode).paddedLeft ('0', 8))
                 + ", neither PCM nor float";
        if (integers.contains (format.compression) && (format.bitsPerSample < 1 || format.bitsPerSample > 32))
            return "its COMM chunk gives " + juce::String (format.bitsPerSample) + " bits per sample, and PCM samples have 1 to 32";
        if (commentsOverrun)
            return "the comments its COMT chunk counts run past the end of that chunk";
        return {};
    }

    const bool pcm = format.formatTag == 1, isFloat = format.formatTag == 3;
    if (! pcm && ! isFloat)
        return "its samples are " + (format.extensible && format.formatTag == 0 ? juce::String ("in an extensible sub-format")
                                                                               : "of format tag 0x" + juce::String::toHexString (format.formatTag).paddedLeft ('0', 4))
             + " that is neither PCM nor float";
    if (isFloat && format.bitsPerSample != 32 && format.bitsPerSample != 64)
        return "its samples are marked as " + juce::String (format.bitsPerSample)
             + "-bit float, and float samples have 32 or 64 bits";
    if (pcm && (format.bitsPerSample < 1 || format.bitsPerSample > 32))
        return "its samples are marked as " + juce::String (format.bitsPerSample)
             + "-bit PCM, and PCM samples have 1 to 32 bits";
    const auto sampleBytes = (format.bitsPerSample + 7) / 8;
    if ((pcm || isFloat) && format.blockAlign != format.channels * sampleBytes && ! holds24BitSamplesIn4Bytes())
        return "its block align of " + juce::String (format.blockAlign) + " bytes does not fit "
             + juce::String (format.channels) + (format.channels == 1 ? " channel" : " channels") + " of "
             + juce::String (format.bitsPerSample) + "-bit samples, which take "
             + juce::String (format.channels * sampleBytes)
             + (format.bitsPerSample == 24 ? " (or, in 4-byte blocks, " + juce::String (format.channels * 4) + ")" : juce::String())
             + " bytes a frame";
    return {};
}

bool ContainerSizes::holds24BitSamplesIn4Bytes() const
{
    return ! isAiff && format.found && format.formatTag == 1 && format.bitsPerSample == 24
        && format.channels > 0 && format.blockAlign == 4 * format.channels;
}
