#include "TrailingTags.h"

#include "PositionalRead.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
    constexpr juce::int64 id3v1Bytes = 128;
    constexpr juce::int64 id3v1ExtendedBytes = 227;
    /** An ID3v1 tag's title field, the first thing after its mark. */
    constexpr juce::int64 id3v1TitleBytes = 30;
    constexpr juce::int64 apeFieldsBytes = 32;
    constexpr juce::int64 id3v2FieldsBytes = 10;
    constexpr juce::int64 chunkHeaderBytes = 8;

    /** Whether all `count` bytes at `offset` were read. */
    bool readWhole (int descriptor, juce::int64 offset, void* destination, size_t count)
    {
        return readAt (descriptor, offset, destination, count) == count;
    }

    juce::int64 syncsafe (const unsigned char* bytes)
    {
        return ((juce::int64) (bytes[0] & 0x7F) << 21) | ((bytes[1] & 0x7F) << 14) | ((bytes[2] & 0x7F) << 7) | (bytes[3] & 0x7F);
    }

    /** An ID3v2 header or footer after its three-byte mark: a version
        taggers write, only the flags that version defines and a size of
        four 7-bit bytes. */
    bool isId3v2Fields (const unsigned char* fields)
    {
        const int version = fields[3];
        if (version < 2 || version > 4 || fields[4] == 0xFF)
            return false;
        // 2.2 defines two flags, 2.3 three and 2.4 four, from the top bit down.
        if ((fields[5] & (0xFF >> (version == 2 ? 2 : version == 3 ? 3 : 4))) != 0)
            return false;
        return (fields[6] | fields[7] | fields[8] | fields[9]) < 0x80;
    }

    /** The bytes an ID3v2 tag whose header is `fields` takes: a 2.4 tag
        may end with a footer. */
    juce::int64 id3v2Bytes (const unsigned char* fields, bool withFooter)
    {
        return id3v2FieldsBytes + syncsafe (fields + 6) + (withFooter ? id3v2FieldsBytes : 0);
    }

    bool hasId3v2Footer (const unsigned char* fields)
    {
        return fields[3] == 4 && (fields[5] & 0x10) != 0;
    }

    /** An APE tag's header or footer: its mark, a version, the flag that
        says which of the two it is, and the reserved bytes zero. */
    bool isApeFields (const unsigned char* fields, bool header)
    {
        const auto version = juce::ByteOrder::littleEndianInt (fields + 8);
        const bool flaggedHeader = (juce::ByteOrder::littleEndianInt (fields + 20) & 0x20000000u) != 0;
        return std::memcmp (fields, "APETAGEX", 8) == 0 && (version == 1000 || version == 2000) && flaggedHeader == header
            && std::all_of (fields + 24, fields + 32, [] (unsigned char c) { return c == 0; });
    }

    /** Whether an ID3v1 title field is what taggers write there:
        characters (in Latin-1), then only zeros or spaces after the first zero. */
    bool isId3v1Title (const unsigned char* title)
    {
        bool ended = false;
        for (juce::int64 i = 0; i < id3v1TitleBytes; ++i)
        {
            const auto c = title[i];
            if (ended ? (c != 0 && c != ' ') : (c != 0 && (c < 0x20 || (c >= 0x7F && c < 0xA0))))
                return false;
            ended = ended || c == 0;
        }
        return true;
    }

    /** Whether ten bytes are the header of an ID3v2.3 or 2.4 frame that fits
        in `room` bytes: an id of capitals and digits, a size (in 2.4 of
        7-bit bytes) and only the flags the version defines; or the zeros
        of a tag that holds only padding. */
    bool isId3v2FrameHeader (const unsigned char* frame, int version, juce::int64 room)
    {
        if (std::all_of (frame, frame + 10, [] (unsigned char c) { return c == 0; }))
            return true;
        for (int i = 0; i < 4; ++i)
            if (! ((frame[i] >= 'A' && frame[i] <= 'Z') || (i > 0 && frame[i] >= '0' && frame[i] <= '9')))
                return false;
        if (version == 4 && (frame[4] | frame[5] | frame[6] | frame[7]) >= 0x80)
            return false;
        const auto size = version == 4 ? syncsafe (frame + 4) : (juce::int64) juce::ByteOrder::bigEndianInt (frame + 4);
        const unsigned char definedFlags[2] = { (unsigned char) (version == 4 ? 0x70 : 0xE0), (unsigned char) (version == 4 ? 0x4F : 0xE0) };
        return size > 0 && 10 + size <= room && (frame[8] & ~definedFlags[0]) == 0 && (frame[9] & ~definedFlags[1]) == 0;
    }

    /** Whether an ID3v2 tag at `offset`, cut short by the end of the file,
        shows its whole header: a well-formed extended header where it is
        flagged, and its first frame's whole header after that. A 2.2 tag
        (three-letter frames, and its bit 6 flags a compression no frame can
        be read through) is not told from sound this way. */
    bool cutId3v2ShowsItself (int descriptor, juce::int64 offset, juce::int64 fileEnd, const unsigned char* fields)
    {
        const int version = fields[3];
        if (version == 2)
            return false;
        const auto tagRoom = syncsafe (fields + 6);
        auto frame = offset + id3v2FieldsBytes;
        if ((fields[5] & 0x40) != 0)
        {
            unsigned char extended[10];
            if (! readWhole (descriptor, frame, extended, sizeof (extended)))
                return false;
            // 2.3: a size of 6 or 10 after the field (10 with a CRC, its only
            // flag); 2.4: a 7-bit size of all of it, one byte of flags that
            // holds only the three defined ones.
            juce::int64 extendedBytes = 0;
            if (version == 3)
            {
                const auto size = juce::ByteOrder::bigEndianInt (extended);
                const bool crc = (extended[4] & 0x80) != 0;
                if ((extended[4] & 0x7F) != 0 || extended[5] != 0 || size != (crc ? 10u : 6u))
                    return false;
                extendedBytes = 4 + size;
            }
            else
            {
                extendedBytes = syncsafe (extended);
                if ((extended[0] | extended[1] | extended[2] | extended[3]) >= 0x80 || extended[4] != 1 || (extended[5] & 0x8F) != 0
                    || extendedBytes < 6 || extendedBytes > 6 + 1 + 6 + 2)
                    return false;
            }
            frame += extendedBytes;
        }
        unsigned char frameHeader[10];
        return frame + (juce::int64) sizeof (frameHeader) <= fileEnd && readWhole (descriptor, frame, frameHeader, sizeof (frameHeader))
            && isId3v2FrameHeader (frameHeader, version, offset + id3v2FieldsBytes + tagRoom - frame);
    }

    /** Where the tag that marks its own start, ending at `end`, starts: an
        ID3v1 tag (with its extended block), or an APE tag without a header
        by its footer. -1 where none ends there. A tag with a header (an
        ID3v2 tag, footer or not, or an APE tag that has one) is found by
        that header's size, which must run to `end`. */
    juce::int64 selfMarkedTagStart (int descriptor, juce::int64 soundStart, juce::int64 end)
    {
        unsigned char fields[apeFieldsBytes];
        if (end - soundStart >= id3v1Bytes && readWhole (descriptor, end - id3v1Bytes, fields, 3) && std::memcmp (fields, "TAG", 3) == 0)
        {
            const auto start = end - id3v1Bytes;
            if (start - soundStart >= id3v1ExtendedBytes && readWhole (descriptor, start - id3v1ExtendedBytes, fields, 4)
                && std::memcmp (fields, "TAG+", 4) == 0)
                return start - id3v1ExtendedBytes;
            return start;
        }
        if (end - soundStart >= apeFieldsBytes && readWhole (descriptor, end - apeFieldsBytes, fields, sizeof (fields))
            && isApeFields (fields, false))
        {
            // Its size counts its items and itself. A tag whose flags say it
            // has a header is found by that header's size instead, which
            // must run to the same end.
            const auto size = (juce::int64) juce::ByteOrder::littleEndianInt (fields + 12);
            const bool hasHeader = (juce::ByteOrder::littleEndianInt (fields + 20) & 0x80000000u) != 0;
            const auto start = end - size;
            return hasHeader || size < apeFieldsBytes || start < soundStart ? -1 : start;
        }
        return -1;
    }
}

bool TrailingTags::isKnownChunkId (const unsigned char* id)
{
    static const char* const known[] = {
        "fmt ", "data", "fact", "LIST", "JUNK", "junk", "PAD ", "pad ", "FLLR", "fllr", "bext", "iXML", "axml",
        "cue ", "smpl", "inst", "ds64", "id3 ", "ID3 ", "acid", "PEAK", "chna", "cart", "DISP", "afsp", "levl",
        "umid", "plst", "labl", "note", "ltxt", "minf", "elm1", "regn", "ovwf", "_PMX", "SyLp", "ResU",
        "COMM", "SSND", "MARK", "INST", "COMT", "NAME", "AUTH", "(c) ", "ANNO", "APPL", "FVER", "MIDI", "AESD",
        "CHAN", "chan", "basc", "trns", "cate"
    };
    return std::any_of (std::begin (known), std::end (known), [id] (const char* name) { return std::memcmp (id, name, 4) == 0; });
}

namespace
{
    /** The places looked at for a mark at once. */
    constexpr size_t markStretch = 64;

    /** A place in the sound judged as the start of a tag or chunk that ends
        at `end`: the start of the tag found after it, or the end of the file
        (`lastInFile`), where a tag may also be cut short. */
    struct Place
    {
        int descriptor;
        juce::int64 end;
        bool lastInFile;
        bool bigEndian;

        /** Whether any of the `markStretch` places from `bytes` (with ten
            more bytes readable after the last), the first `room` bytes
            before `end`, starts a tag's mark or a chunk whose size runs to
            `end`. */
        bool anyMayStartTag (const unsigned char* bytes, juce::int64 room) const
        {
            return bigEndian ? anyMayStartTagIn<true> (bytes, (juce::uint32) (room - chunkHeaderBytes))
                             : anyMayStartTagIn<false> (bytes, (juce::uint32) (room - chunkHeaderBytes));
        }

        /** A fixed count, no branches, only the low 16 bits of each size
            and the first two bytes of each mark (which pass few places of
            sound that start no tag) let the compiler judge many places at
            once: most of a long streamed file's sound passes through here. */
        template <bool bigEndianSizes>
        static bool anyMayStartTagIn (const unsigned char* bytes, juce::uint32 bodyToEndOfFirst)
        {
            unsigned char hits = 0;
            for (size_t i = 0; i < markStretch; ++i)
            {
                const auto sizeLow = (juce::uint16) (bigEndianSizes ? bytes[i + 6] << 8 | bytes[i + 7] : bytes[i + 5] << 8 | bytes[i + 4]);
                const auto bodyToEnd = (juce::uint16) (bodyToEndOfFirst - (juce::uint32) i);
                hits |= (unsigned char) ((sizeLow == bodyToEnd) | ((juce::uint16) (sizeLow + 1) == bodyToEnd)
                                         | ((bytes[i] == 'I') & (bytes[i + 1] == 'D'))
                                         | ((bytes[i] == 'T') & (bytes[i + 1] == 'A'))
                                         | ((bytes[i] == 'A') & (bytes[i + 1] == 'P')));
            }
            return hits != 0;
        }

        /** Whether the place `at`, whose bytes (as many as a header takes,
            up to `end`) are `bytes`, starts a tag or chunk that runs exactly
            to `end`, or, last in the file, a tag cut short whose whole
            header shows it. */
        bool startsTag (const unsigned char* bytes, juce::int64 at) const
        {
            const auto room = end - at;
            if (room >= chunkHeaderBytes)
            {
                // Padded to an even length or, as some writers leave it, not.
                const auto size = (juce::int64) (bigEndian ? juce::ByteOrder::bigEndianInt (bytes + 4) : juce::ByteOrder::littleEndianInt (bytes + 4));
                if ((size == room - chunkHeaderBytes || ((size & 1) != 0 && size == room - chunkHeaderBytes - 1)) && TrailingTags::isKnownChunkId (bytes))
                    return true;
            }
            if (room >= id3v2FieldsBytes && std::memcmp (bytes, "ID3", 3) == 0 && isId3v2Fields (bytes))
            {
                // A 2.4 footer flag with no footer after the tag is passed over, as in front of a file.
                const auto length = id3v2Bytes (bytes, hasId3v2Footer (bytes));
                return length == room || id3v2Bytes (bytes, false) == room
                    || (lastInFile && length > room && cutId3v2ShowsItself (descriptor, at, end, bytes));
            }
            if (lastInFile && room >= 3 + id3v1TitleBytes && room < id3v1Bytes && std::memcmp (bytes, "TAG", 3) == 0)
            {
                unsigned char mark[3 + id3v1TitleBytes];
                return readWhole (descriptor, at, mark, sizeof (mark)) && isId3v1Title (mark + 3);
            }
            if (room >= apeFieldsBytes && std::memcmp (bytes, "APETAGEX", 8) == 0)
            {
                // Its header's size counts the items and footer after it.
                unsigned char header[apeFieldsBytes];
                const auto length = readWhole (descriptor, at, header, sizeof (header)) && isApeFields (header, true)
                                        ? apeFieldsBytes + (juce::int64) juce::ByteOrder::littleEndianInt (header + 12) : -1;
                return length == room || (lastInFile && length > room);
            }
            return false;
        }
    };
}

juce::int64 TrailingTags::start (int descriptor) const
{
    // The tags end at `end`, moved back over each one found; the sound
    // below `scanned` has not been looked at yet. Only the places an ID3v2
    // tag's size could reach from `end` are looked at, each once: a place
    // is judged against the one `end` it could run to.
    auto end = fileEnd;
    auto scanned = fileEnd;
    constexpr juce::int64 blockPlaces = 1 << 20;
    std::vector<unsigned char> block;
    for (int tag = 0; tag < maxTags; ++tag)
    {
        if (const auto start = selfMarkedTagStart (descriptor, soundStart, end); start >= 0)
        {
            end = scanned = start;
            continue;
        }
        const Place place { descriptor, end, end == fileEnd, bigEndian };
        const auto lowest = std::max (soundStart, end - largestId3v2Bytes);
        auto found = (juce::int64) -1;
        while (found < 0 && scanned > lowest)
        {
            // A block of places, with the bytes up to a header's length after the last.
            const auto from = std::max (lowest, scanned - blockPlaces);
            block.resize ((size_t) (std::min (scanned + id3v2FieldsBytes, end) - from));
            if (! readWhole (descriptor, from, block.data(), block.size()))
                return end;
            for (auto top = scanned; top > from && found < 0; top -= (juce::int64) markStretch)
            {
                const auto bottom = std::max (from, top - (juce::int64) markStretch);
                const auto* bytes = block.data() + (bottom - from);
                if (top - bottom == (juce::int64) markStretch && top + id3v2FieldsBytes <= end && ! place.anyMayStartTag (bytes, end - bottom))
                    continue;
                for (auto at = top - 1; at >= bottom && found < 0; --at)
                    if (place.startsTag (bytes + (at - bottom), at))
                        found = at;
            }
            scanned = found >= 0 ? found : from;
        }
        if (found < 0)
            break;
        // A chunk that wraps the tag found (an `id3 ` chunk) runs to the
        // same end from its header, just before.
        for (auto at = found - 1; at >= std::max (lowest, found - chunkHeaderBytes); --at)
        {
            unsigned char bytes[id3v2FieldsBytes];
            if (readWhole (descriptor, at, bytes, (size_t) std::min (id3v2FieldsBytes, end - at)) && place.startsTag (bytes, at))
                found = at;
        }
        end = scanned = found;
    }
    return end;
}
