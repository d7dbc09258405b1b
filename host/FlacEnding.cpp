/*
 * Runs libFLAC's stream decoder over one byte range of an open file, feeding it through callbacks
 * that read with pread, and classifies how the frames end. Pass is the state those callbacks share
 * through the user pointer: how far the decoder has read, where the last whole frame ends, and
 * whether an error came before the reads ran out. flacEndingOf reads the metadata, decodes frames
 * one at a time to the end of the stream, then compares the end of the last whole frame with the
 * length of the range.
 */
#include "FlacEnding.h"

#include <FLAC/stream_decoder.h>

#include <cerrno>
#include <unistd.h>

namespace
{
    struct Pass
    {
        int descriptor;
        juce::int64 start;
        juce::int64 bytes;
        // Bytes handed to the decoder so far, counted from start.
        juce::int64 position = 0;
        /** Where the last frame decoded whole ends. */
        juce::int64 framesEnd = 0;
        bool endMet = false;
        bool errorBeforeEnd = false;
    };

    Pass& of (void* user) { return *static_cast<Pass*> (user); }

    FLAC__StreamDecoderReadStatus readBytes (const FLAC__StreamDecoder*, FLAC__byte buffer[], size_t* count, void* user)
    {
        auto& pass = of (user);
        // The request is clamped to the bytes left in the range, so the decoder never sees bytes
        // past end; once they are used up, wanted is 0.
        const auto wanted = (size_t) juce::jlimit ((juce::int64) 0, (juce::int64) *count, pass.bytes - pass.position);
        // A read a signal interrupts is retried; a failed read aborts the decode, while an empty
        // one reports the end of the stream.
        ssize_t got;
        do
            got = ::pread (pass.descriptor, buffer, wanted, (off_t) (pass.start + pass.position));
        while (got < 0 && errno == EINTR);
        *count = got > 0 ? (size_t) got : 0;
        pass.position += (juce::int64) *count;
        if (*count > 0)
            return FLAC__STREAM_DECODER_READ_STATUS_CONTINUE;
        pass.endMet = true;
        return got < 0 ? FLAC__STREAM_DECODER_READ_STATUS_ABORT : FLAC__STREAM_DECODER_READ_STATUS_END_OF_STREAM;
    }

    FLAC__StreamDecoderTellStatus tell (const FLAC__StreamDecoder*, FLAC__uint64* offset, void* user)
    {
        *offset = (FLAC__uint64) of (user).position;
        return FLAC__STREAM_DECODER_TELL_STATUS_OK;
    }

    FLAC__StreamDecoderWriteStatus frameDecoded (const FLAC__StreamDecoder* decoder, const FLAC__Frame*, const FLAC__int32* const[], void* user)
    {
        FLAC__uint64 after = 0;
        // The decode position is counted from start, since tell reports it from position, so it
        // can be compared with bytes directly.
        if (FLAC__stream_decoder_get_decode_position (decoder, &after))
            of (user).framesEnd = (juce::int64) after;
        return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
    }

    void decodeError (const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus, void* user)
    {
        // Past the end of the file, a decoder that looks for the next frame
        // in the bytes of one cut short loses its way: that is the cut.
        auto& pass = of (user);
        // Errors after the reads have run out are not counted, so a cut final frame alone does not
        // make the file undecodable.
        pass.errorBeforeEnd = pass.errorBeforeEnd || ! pass.endMet;
    }
}

FlacEnding flacEndingOf (int descriptor, juce::int64 start, juce::int64 end)
{
    Pass pass { descriptor, start, end - start };
    auto* decoder = FLAC__stream_decoder_new();
    if (decoder == nullptr)
        return FlacEnding::undecodable;
    // No seek, length or eof callbacks are given, so the decoder only reads forward.
    if (FLAC__stream_decoder_init_stream (decoder, readBytes, nullptr, tell, nullptr, nullptr, frameDecoded, nullptr, decodeError, &pass)
            == FLAC__STREAM_DECODER_INIT_STATUS_OK
        && FLAC__stream_decoder_process_until_end_of_metadata (decoder))
    {
        // The frames start where the metadata ends: a file of metadata alone
        // ends on no frame.
        FLAC__uint64 framesStart = 0;
        // framesEnd starts where the metadata ends and moves with each whole frame.
        if (FLAC__stream_decoder_get_decode_position (decoder, &framesStart))
            pass.framesEnd = (juce::int64) framesStart;
        while (FLAC__stream_decoder_process_single (decoder) && FLAC__stream_decoder_get_state (decoder) != FLAC__STREAM_DECODER_END_OF_STREAM)
        {
        }
    }
    const bool decodedToEnd = FLAC__stream_decoder_get_state (decoder) == FLAC__STREAM_DECODER_END_OF_STREAM;
    FLAC__stream_decoder_delete (decoder);
    // Also undecodable when the decoder could not start, its metadata failed, or a read error
    // aborted it before the end of the stream.
    if (pass.errorBeforeEnd || ! decodedToEnd)
        return FlacEnding::undecodable;
    // With a 1000-byte range, a last whole frame ending at 960 gives insideFrame; one ending at
    // 1000 gives whole.
    return pass.framesEnd < pass.bytes ? FlacEnding::insideFrame : FlacEnding::whole;
}
