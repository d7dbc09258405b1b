#include "ContainerSizes.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>
#include <vector>

namespace
{
    /** Header bytes read through a window: a walk over many small chunks
        costs one system call per window instead of one per chunk, and a
        chunk that is skipped is never read. */
    class HeaderWindow
    {
    public:
        HeaderWindow (int fileDescriptor, juce::int64 size)
            : descriptor (fileDescriptor), fileBytes (size), bytes (64 * 1024)
        {
        }

        /** Copies `count` bytes from `offset`; false when the file ends first. */
        bool read (juce::int64 offset, void* destination, size_t count)
        {
            jassert (count <= bytes.size());
            if (offset < 0 || offset > fileBytes - (juce::int64) count)
                return false;
            if (offset < windowStart || offset + (juce::int64) count > windowStart + windowFill)
                if (! fill (offset) || (juce::int64) count > windowFill)
                    return false;
            std::memcpy (destination, bytes.data() + (offset - windowStart), count);
            return true;
        }

    private:
        bool fill (juce::int64 offset)
        {
            windowStart = offset;
            windowFill = 0;
            while (windowFill < (juce::int64) bytes.size())
            {
                const auto got = ::pread (descriptor, bytes.data() + windowFill, bytes.size() - (size_t) windowFill,
                                          (off_t) (offset + windowFill));
                if (got < 0 && errno == EINTR)
                    continue;
                if (got <= 0)
                    break;
                windowFill += got;
            }
            return windowFill > 0;
        }

        int descriptor;
        juce::int64 fileBytes;
        juce::int64 windowStart = 0;
        juce::int64 windowFill = 0;
        std::vector<unsigned char> bytes;
    };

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
}

ContainerSizes ContainerSizes::read (int descriptor, juce::int64 fileBytes, int frameBytes)
{
    ContainerSizes sizes;
    HeaderWindow header (descriptor, fileBytes);
    unsigned char start[12];
    if (! header.read (0, start, sizeof (start)))
        return sizes;

    const bool rf64 = hasId (start, "RF64") || hasId (start, "BW64");
    const bool aiff = hasId (start, "FORM");
    const bool bigEndian = aiff || hasId (start, "RIFX");
    if (! (rf64 || aiff || bigEndian || hasId (start, "RIFF")))
        return sizes;

    const auto size32 = [bigEndian] (const unsigned char* bytes) -> juce::uint64
    {
        return bigEndian ? juce::ByteOrder::bigEndianInt (bytes) : juce::ByteOrder::littleEndianInt (bytes);
    };
    // The bytes the RIFF/FORM container says follow its 8-byte header; an
    // RF64 puts all ones here and the real figure in its ds64 chunk.
    auto containerBytes = size32 (start + 4);
    juce::uint64 ds64DataBytes = 0;
    bool hasDs64 = false;

    sizes.claim = Claim::dataNotFound;
    juce::int64 offset = 12;
    for (int chunk = 0; chunk <= maxChunksBeforeData; ++chunk)
    {
        unsigned char chunkHeader[8];
        if (! header.read (offset, chunkHeader, sizeof (chunkHeader)))
            return sizes;
        const auto chunkBytes = size32 (chunkHeader + 4);
        const auto body = offset + 8;

        if (rf64 && hasId (chunkHeader, "ds64"))
        {
            unsigned char ds64[16];
            if (chunkBytes < sizeof (ds64) || ! header.read (body, ds64, sizeof (ds64)))
                return sizes;
            if (containerBytes == 0xFFFFFFFFull)
                containerBytes = (juce::uint64) juce::ByteOrder::littleEndianInt64 (ds64);
            ds64DataBytes = (juce::uint64) juce::ByteOrder::littleEndianInt64 (ds64 + 8);
            hasDs64 = true;
        }
        else if (hasId (chunkHeader, aiff ? "SSND" : "data"))
        {
            // An SSND chunk counts its 8-byte offset and block size fields,
            // and its samples start `offset` bytes after them.
            const auto sampleRegion = aiff ? body + 8 : body;
            auto declared = chunkBytes;
            sizes.sampleDataStart = sampleRegion;
            if (aiff)
            {
                declared = chunkBytes >= 8 ? chunkBytes - 8 : 0;
                unsigned char dataOffset[4];
                if (header.read (body, dataOffset, sizeof (dataOffset)))
                    sizes.sampleDataStart += juce::ByteOrder::bigEndianInt (dataOffset);
            }
            else if (rf64 && hasDs64 && chunkBytes == 0xFFFFFFFFull)
            {
                declared = ds64DataBytes;
            }

            sizes.declaredSampleBytes = declared;
            sizes.heldSampleBytes = fileBytes > sampleRegion ? (juce::uint64) (fileBytes - sampleRegion) : 0;
            // A writer that cannot seek may also leave zero for the data, and
            // for the container zero, a placeholder or a size that ends where
            // the data begins, with the data following all the same. A
            // container that counts what follows an empty data chunk holds
            // other chunks there, not sound.
            const bool emptyClaimWithDataAfter = declared == 0 && sizes.heldSampleBytes > 0
                                              && (containerBytes == 0 || isStreamingPlaceholder (containerBytes, 0)
                                                  || containerBytes <= (juce::uint64) sampleRegion - 8);
            if (isStreamingPlaceholder (declared, frameBytes) || (aiff && isStreamingPlaceholder (chunkBytes, 0))
                || emptyClaimWithDataAfter)
                sizes.claim = Claim::unknownLength;
            else if (declared > sizes.heldSampleBytes)
                sizes.claim = Claim::beyondTheFile;
            else
                sizes.claim = Claim::whole;
            return sizes;
        }

        // Chunks are padded to an even length.
        offset = body + (juce::int64) (chunkBytes + (chunkBytes & 1));
    }
    return sizes;
}
