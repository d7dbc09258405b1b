#include "AudioInput.h"

#include "ContainerSizes.h"
#include "FlacEnding.h"
#include "PathDescription.h"
#include "PositionalRead.h"

#include <sndfile.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <vector>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

/** The open file and, once its header is read, the library's handle on it.
    The library reads through positional reads on the descriptor, from
    `start` on and, once the host has read the container itself, only up to
    `end`: the sound the host's reading establishes is read again as bare
    samples from where they begin to where they end, so that no byte the
    library would take for more sound ever plays. */
struct AudioInput::Decoder
{
    explicit Decoder (int fileDescriptor) : descriptor (fileDescriptor) {}
    ~Decoder()
    {
        closeLibrary();
        if (descriptor >= 0)
            ::close (descriptor);
    }
    Decoder (const Decoder&) = delete;
    Decoder& operator= (const Decoder&) = delete;

    /** `asRf64`: the file is a BW64, which has RF64's layout under another
        name the decoder does not know; it is shown the name it knows. */
    bool open (SF_INFO& format, juce::int64 startOffset, bool asRf64 = false, juce::int64 endOffset = -1)
    {
        closeLibrary();
        start = startOffset;
        end = endOffset;
        renamed = asRf64;
        position = 0;
        SF_VIRTUAL_IO io { &Decoder::length, &Decoder::seek, &Decoder::read, &Decoder::write, &Decoder::tell };
        file = sf_open_virtual (&io, SFM_READ, &format, this);
        return file != nullptr;
    }

    int descriptor;
    SNDFILE* file = nullptr;

private:
    void closeLibrary()
    {
        if (file != nullptr)
            sf_close (file);
        file = nullptr;
    }

    static Decoder& of (void* user) { return *static_cast<Decoder*> (user); }

    static sf_count_t length (void* user)
    {
        struct stat info {};
        if (::fstat (of (user).descriptor, &info) != 0)
            return -1;
        const auto& decoder = of (user);
        const auto last = decoder.end >= 0 ? juce::jmin ((juce::int64) info.st_size, decoder.end) : (juce::int64) info.st_size;
        return juce::jmax ((sf_count_t) 0, (sf_count_t) (last - decoder.start));
    }

    static sf_count_t seek (sf_count_t offset, int whence, void* user)
    {
        auto& decoder = of (user);
        const auto base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? decoder.position : length (user);
        if (base < 0 || base + offset < 0)
            return -1;
        decoder.position = base + offset;
        return decoder.position;
    }

    static sf_count_t read (void* destination, sf_count_t count, void* user)
    {
        auto& decoder = of (user);
        if (decoder.end >= 0)
            count = juce::jlimit ((sf_count_t) 0, count, (sf_count_t) (decoder.end - decoder.start - decoder.position));
        const auto done = (sf_count_t) readAt (decoder.descriptor, decoder.start + decoder.position, destination, (size_t) count);
        if (decoder.renamed && decoder.position < 4)
            for (auto i = decoder.position; i < juce::jmin ((sf_count_t) 4, (sf_count_t) (decoder.position + done)); ++i)
                static_cast<char*> (destination)[i - decoder.position] = "RF64"[i];
        decoder.position += done;
        return done;
    }

    static sf_count_t write (const void*, sf_count_t, void*) { return 0; }
    static sf_count_t tell (void* user) { return of (user).position; }

    juce::int64 start = 0;
    /** Where the library's view of the file ends; -1 at the end of the file. */
    juce::int64 end = -1;
    juce::int64 position = 0;
    bool renamed = false;
};

namespace
{
    /** Whether the first bytes are those of a WAV, RF64, AIFF/AIFC or FLAC
        file: anything else is refused before a decoder looks for a header
        further in (a large file of zeros would otherwise be searched). */
    bool startsLikeAudio (const char* bytes, size_t size)
    {
        const auto is = [&] (size_t offset, const char* four)
        {
            return size >= offset + 4 && std::memcmp (bytes + offset, four, 4) == 0;
        };
        if ((is (0, "RIFF") || is (0, "RIFX") || is (0, "RF64") || is (0, "BW64")) && is (8, "WAVE"))
            return true;
        if (is (0, "FORM") && (is (8, "AIFF") || is (8, "AIFC")))
            return true;
        return is (0, "fLaC");
    }

    bool isReadFormat (int format)
    {
        switch (format & SF_FORMAT_TYPEMASK)
        {
            case SF_FORMAT_WAV: case SF_FORMAT_WAVEX: case SF_FORMAT_RF64: case SF_FORMAT_AIFF: case SF_FORMAT_FLAC:
                break;
            default:
                return false;
        }
        switch (format & SF_FORMAT_SUBMASK)
        {
            case SF_FORMAT_PCM_S8: case SF_FORMAT_PCM_U8: case SF_FORMAT_PCM_16: case SF_FORMAT_PCM_24:
            case SF_FORMAT_PCM_32: case SF_FORMAT_FLOAT: case SF_FORMAT_DOUBLE:
                return true;
            default:
                return false;
        }
    }

    int bytesPerSample (int format)
    {
        switch (format & SF_FORMAT_SUBMASK)
        {
            case SF_FORMAT_PCM_S8: case SF_FORMAT_PCM_U8: return 1;
            case SF_FORMAT_PCM_16: return 2;
            case SF_FORMAT_PCM_24: return 3;
            case SF_FORMAT_DOUBLE: return 8;
            default:               return 4;
        }
    }

    /** The same samples described as bare data, in the byte order the
        container gave them. */
    int bareSampleFormat (SNDFILE* file, int format)
    {
        const bool swapped = sf_command (file, SFC_RAW_DATA_NEEDS_ENDSWAP, nullptr, 0) == SF_TRUE;
        const bool bigEndian = swapped != juce::ByteOrder::isBigEndian();
        return SF_FORMAT_RAW | (format & SF_FORMAT_SUBMASK) | (bigEndian ? SF_ENDIAN_BIG : SF_ENDIAN_LITTLE);
    }

    /** ID3v2 tags passed over in front of the audio; a file with more is refused. */
    constexpr int maxTagsInFront = 16;

    struct TagsInFront
    {
        /** Where the audio starts. */
        juce::int64 audioStart = 0;
        int count = 0;
        /** Why the audio cannot be found behind them; empty when it can. */
        juce::String problem;
    };

    /** Where the audio starts: past the ID3v2 tags some taggers put in front
        of a file (of a FLAC above all), which libFLAC, sox and libsndfile
        pass over too. */
    TagsInFront audioStartAfterTags (int descriptor, juce::int64 fileBytes)
    {
        TagsInFront tags;
        for (;; ++tags.count)
        {
            unsigned char header[10];
            if (::pread (descriptor, header, sizeof (header), (off_t) tags.audioStart) != (ssize_t) sizeof (header))
                break;
            // Its size is "syncsafe": seven bits in each of four bytes.
            const bool isTag = std::memcmp (header, "ID3", 3) == 0 && header[3] != 0xFF && header[4] != 0xFF
                            && (header[6] | header[7] | header[8] | header[9]) < 0x80;
            if (! isTag)
                break;
            if (tags.count == maxTagsInFront)
            {
                tags.problem = "it starts with more than " + juce::String (maxTagsInFront) + " ID3 tags, and only "
                             + juce::String (maxTagsInFront) + " are looked past for the audio";
                break;
            }
            const auto size = ((juce::int64) header[6] << 21) | (header[7] << 14) | (header[8] << 7) | header[9];
            tags.audioStart += 10 + size;
            if (tags.audioStart > fileBytes)
            {
                tags.problem = "an ID3 tag at its start claims more bytes than the file holds";
                break;
            }
            // An ID3v2.4 tag may end with a 10-byte copy of its header; a
            // flag that says so where none follows is passed over.
            char footer[3] = {};
            if (header[3] >= 4 && (header[5] & 0x10) != 0
                && ::pread (descriptor, footer, sizeof (footer), (off_t) tags.audioStart) == (ssize_t) sizeof (footer)
                && std::memcmp (footer, "3DI", 3) == 0)
                tags.audioStart += 10;
        }
        return tags;
    }

    bool isHostRate (long double rate)
    {
        return rate >= AudioInput::lowestRate && rate <= AudioInput::highestRate;
    }

    juce::String outsideHostRates (const juce::String& rate)
    {
        return "a sample rate of " + rate + " Hz is outside what a host runs at ("
             + juce::String ((juce::int64) AudioInput::lowestRate) + " to " + juce::String ((juce::int64) AudioInput::highestRate) + " Hz)";
    }

    /** A rate outside the host's, as the header holds it. */
    juce::String headerRateRefusal (long double rate)
    {
        if (std::isnan (rate))
            return "its header gives a sample rate that is not a number";
        if (std::isinf (rate))
            return "its header gives an infinite sample rate";
        char text[64];
        std::snprintf (text, sizeof (text), "%.10Lg", rate == 0 ? 0.0L : rate);
        return outsideHostRates (text);
    }

    /** Which three bytes of each 4-byte block hold a 24-bit sample, as the
        whole of the sample data shows it. */
    enum class PaddedLayout
    {
        silent,  // every byte zero: either reading gives the same silence
        upper,   // the low byte is zero in every block
        lower,   // the top byte only repeats the sign of the rest in every block, or is zero in every block
        both,    // upper and lower at once: readings 48 dB apart, and nothing tells which
        neither,
        unreadable
    };

    struct PaddedBytes
    {
        PaddedLayout layout;
        /** In every block the top byte is zero (rather than the sign). */
        bool topAlwaysZero;
    };

    PaddedBytes findPaddedLayout (int descriptor, juce::int64 start, juce::uint64 bytes, bool bigEndian)
    {
        std::vector<unsigned char> block (64 * 1024);
        bool lowAlwaysZero = true, topAlwaysSign = true, topAlwaysZero = true, allZero = true;
        for (juce::uint64 done = 0; done < bytes;)
        {
            const auto wanted = (size_t) juce::jmin ((juce::uint64) block.size(), bytes - done);
            const auto got = readAt (descriptor, start + (juce::int64) done, block.data(), wanted);
            if (got < wanted)
                return { PaddedLayout::unreadable, false };

            for (size_t i = 0; i + 4 <= got; i += 4)
            {
                const auto* sample = block.data() + i;
                const unsigned char low = bigEndian ? sample[3] : sample[0];
                const unsigned char below = bigEndian ? sample[1] : sample[2];
                const unsigned char top = bigEndian ? sample[0] : sample[3];
                lowAlwaysZero = lowAlwaysZero && low == 0;
                topAlwaysSign = topAlwaysSign && top == ((below & 0x80) != 0 ? 0xFF : 0x00);
                topAlwaysZero = topAlwaysZero && top == 0;
                allZero = allZero && (sample[0] | sample[1] | sample[2] | sample[3]) == 0;
            }
            if (! lowAlwaysZero && ! topAlwaysSign && ! topAlwaysZero)
                return { PaddedLayout::neither, false };
            done += got;
        }

        // A top byte that is zero throughout where the sign would not be
        // (ALSA's S24_LE as many drivers write it) reads like one that is the
        // sign throughout; where both fit, the samples are never negative
        // and both read the same.
        const bool lower = topAlwaysSign || topAlwaysZero;
        if (allZero)
            return { PaddedLayout::silent, false };
        if (lowAlwaysZero && lower)
            return { PaddedLayout::both, topAlwaysZero };
        return { lowAlwaysZero ? PaddedLayout::upper : PaddedLayout::lower, topAlwaysZero };
    }
}

AudioInput::AudioInput() = default;
AudioInput::~AudioInput() = default;

std::unique_ptr<AudioInput> AudioInput::open (const juce::File& file, juce::String& error)
{
    const auto path = file.getFullPathName();
    const auto refuse = [&] (const juce::String& reason) -> std::unique_ptr<AudioInput>
    {
        error = "cannot read " + path + ": " + reason;
        return nullptr;
    };

    // Non-blocking, so that a FIFO with no writer cannot hold the run; the
    // type is checked on what was opened, not on the name.
    auto opened = std::make_unique<Decoder> (::open (path.toRawUTF8(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (opened->descriptor < 0)
        return refuse (PathDescription::of (file));

    struct stat info {};
    if (::fstat (opened->descriptor, &info) != 0)
        return refuse (std::strerror (errno));
    if (! S_ISREG (info.st_mode))
        return refuse ("it is " + PathDescription::kindOf (info.st_mode) + ", not a regular file");
    const auto fileBytes = (juce::int64) info.st_size;

    // Everything from here on reads the file as if it began where its audio does.
    const auto tags = audioStartAfterTags (opened->descriptor, fileBytes);
    if (tags.problem.isNotEmpty())
        return refuse (tags.problem);
    const auto audioStart = tags.audioStart;
    char start[12] = {};
    const auto got = ::pread (opened->descriptor, start, sizeof (start), (off_t) audioStart);
    if (got < 0)
        return refuse (std::strerror (errno));
    if (! startsLikeAudio (start, (size_t) got))
        return refuse (tags.count > 0 ? "what follows the ID3 tag at its start is not a WAV, AIFF or FLAC file"
                                      : "not a WAV file, nor an AIFF or FLAC file");

    SF_INFO format {};
    const bool flac = std::memcmp (start, "fLaC", 4) == 0;
    const bool decoded = opened->open (format, audioStart, std::memcmp (start, "BW64", 4) == 0);

    // The decoder shortens a claim the file cannot meet without a word, and
    // words a header it cannot follow in terms of its own, so the header is
    // read here too.
    auto frameBytes = decoded ? format.channels * bytesPerSample (format.format) : 0;
    auto sizes = ContainerSizes::read (opened->descriptor, fileBytes, frameBytes, audioStart);
    const juce::String notReadable (juce::String ("not a readable ") + (sizes.isFlac ? "FLAC" : sizes.isAiff ? "AIFF" : "WAV") + " file (");
    const auto fault = sizes.fault();
    if (fault.isNotEmpty())
        return refuse (notReadable + fault + ")");
    // The decoder turns a rate it cannot hold into another number.
    if (sizes.format.found && ! isHostRate (sizes.format.sampleRate))
        return refuse (headerRateRefusal (sizes.format.sampleRate));
    // What the decoder says of a header it cannot follow is in its own
    // terms, about its own workings; every fault the host can name it has.
    if (! decoded)
        return refuse (notReadable + (sizes.isFlac ? "its metadata cannot be made sense of" : "its header cannot be made sense of") + ")");

    std::unique_ptr<AudioInput> input (new AudioInput());
    auto& decoder = *opened;
    input->decoder = std::move (opened);

    if (! isReadFormat (format.format))
        return refuse ("its sample encoding is not PCM or float (WAV, AIFF and FLAC of 8 to 32 bits, or float, are read)");
    if (format.channels < 1)
        return refuse ("it declares no channels");
    if (! isHostRate (format.samplerate))
        return refuse (outsideHostRates (juce::String (format.samplerate)));

    // The block align is the size of a frame, whatever three bytes of it the
    // decoder would guess held the sample. Which three hold the sound is
    // judged from all of them before any is read.
    const bool padded24 = sizes.holds24BitSamplesIn4Bytes();
    if (padded24)
    {
        frameBytes = 4 * format.channels;
        sizes = ContainerSizes::read (decoder.descriptor, fileBytes, frameBytes, audioStart);
    }
    // The samples read as they lie, from where the host's reading puts
    // their start to where it puts their end.
    const auto openBare = [&] (int bareFormat)
    {
        SF_INFO bare {};
        bare.format = bareFormat;
        bare.channels = format.channels;
        bare.samplerate = format.samplerate;
        const bool bareOpened = decoder.open (bare, sizes.sampleDataStart, false, sizes.audioEnd);
        format.frames = bare.frames;
        return bareOpened;
    };
    const int paddedFormat = SF_FORMAT_RAW | SF_FORMAT_PCM_32 | (sizes.bigEndian ? SF_ENDIAN_BIG : SF_ENDIAN_LITTLE);

    switch (sizes.claim)
    {
        case ContainerSizes::Claim::dataNotFound:
            return refuse ("its chunks cannot be followed to the sample data");
        case ContainerSizes::Claim::beyondTheFile:
            // Refused at the first read, as a FLAC that holds fewer frames
            // than it counts is, so that a caller judges its channels first;
            // the claim stands as its length, so that a read is asked for.
            input->cutShort = true;
            format.frames = (sf_count_t) juce::jlimit ((juce::uint64) 1, (juce::uint64) std::numeric_limits<juce::int64>::max() - 1,
                                                       sizes.declaredSampleBytes / (juce::uint64) frameBytes);
            input->lastProblem = "the file ends early: its header declares " + juce::String (sizes.declaredSampleBytes)
                               + " bytes of sample data, more than the " + juce::String (sizes.heldSampleBytes)
                               + " the file holds";
            break;
        case ContainerSizes::Claim::unknownLength:
        case ContainerSizes::Claim::whole:
            // The frames played are those the host's own reading of the
            // container holds, whatever the decoder makes of it: it would
            // stop at a placeholder (a streamed file over 2 GB), read nothing
            // for a zero, or read on into a chunk or a tag after the samples
            // where a header gives it room to.
            if (sizes.audioEnd - sizes.sampleDataStart < (juce::int64) frameBytes)
                return refuse ("it holds no audio");
            if (! openBare (padded24 ? paddedFormat : bareSampleFormat (decoder.file, format.format)))
                return refuse ("its sample data cannot be read");
            break;
        case ContainerSizes::Claim::notChunked:
            // A FLAC is decoded up to the tags appended to it, where a
            // stream that counts no frames would otherwise meet bytes that
            // are no audio frame.
            if (sizes.audioEnd < fileBytes)
            {
                format = {};
                if (! decoder.open (format, audioStart, false, sizes.audioEnd) || ! isReadFormat (format.format))
                    return refuse (notReadable + "its audio cannot be read before the tags appended to it)");
            }
            break;
    }

    if (padded24 && ! input->cutShort)
    {
        // Decided from every frame, so that no stretch of the file is played
        // from a guess; a reading the data cannot tell apart from the other
        // is refused.
        const auto sampleBytes = (juce::uint64) format.frames * (juce::uint64) frameBytes;
        const juce::String layout ("its 24-bit samples lie in 4-byte blocks");
        const auto padded = findPaddedLayout (decoder.descriptor, sizes.sampleDataStart, sampleBytes, sizes.bigEndian);
        switch (padded.layout)
        {
            case PaddedLayout::silent:
            case PaddedLayout::upper:
                break;
            case PaddedLayout::lower:
                input->lowerThreeBytes = true;
                break;
            case PaddedLayout::both:
                return refuse (layout + " whose low byte is always zero and whose top byte "
                               + (padded.topAlwaysZero ? "is always zero" : "only repeats the sign")
                               + ": the upper and the lower three bytes, 48 dB apart, fit alike, and which holds the sound cannot be told");
            case PaddedLayout::neither:
                return refuse (layout + ", but neither the upper three bytes (the low byte is not always zero) "
                               "nor the lower three (the top byte is neither always zero nor only the sign) hold them");
            case PaddedLayout::unreadable:
                return refuse ("its sample data could not be read to its end");
        }
    }

    // A FLAC whose writer could not know its length counts no frames, which
    // the decoder reports as the largest count there is.
    input->knownLength = format.frames != SF_COUNT_MAX;
    if (input->knownLength && format.frames <= 0)
        return refuse ("it holds no audio");

    input->displayName = path;
    input->flac = flac;
    input->soundStart = audioStart;
    input->soundEnd = sizes.audioEnd;
    input->channels = format.channels;
    input->rate = format.samplerate;
    input->frames = format.frames;
    return input;
}

std::unique_ptr<AudioInput> AudioInput::fromBuffer (juce::AudioBuffer<float> samples, double sampleRate,
                                                    const juce::String& name)
{
    std::unique_ptr<AudioInput> input (new AudioInput());
    input->displayName = name;
    input->channels = samples.getNumChannels();
    input->rate = sampleRate;
    input->frames = samples.getNumSamples();
    input->memory = std::move (samples);
    return input;
}

void AudioInput::prepareToRead (int maxBlockSize)
{
    if (decoder != nullptr)
    {
        interleaved.assign ((size_t) maxBlockSize * (size_t) channels, 0.0f);
        if (lowerThreeBytes)
            interleavedWords.assign ((size_t) maxBlockSize * (size_t) channels, 0);
    }
}

int AudioInput::read (juce::AudioBuffer<float>& block, int maxSamples)
{
    if (decoder == nullptr)
    {
        const auto available = (int) juce::jlimit ((juce::int64) 0, (juce::int64) maxSamples, frames - position);
        for (int channel = 0; channel < channels; ++channel)
            block.copyFrom (channel, 0, memory, channel, (int) position, available);
        position += available;
        if (available < maxSamples)
        {
            lastProblem = "the audio ended early";
            return -1;
        }
        return available;
    }

    if (cutShort)
        return -1;
    if (ended)
        return 0;

    jassert ((size_t) maxSamples * (size_t) channels <= interleaved.size());
    const auto got = (int) juce::jmax ((sf_count_t) 0, lowerThreeBytes ? readLowerThreeBytes (maxSamples)
                                                                        : sf_readf_float (decoder->file, interleaved.data(), maxSamples));
    if (got < maxSamples)
    {
        const auto problem = whyTheSoundStopped (position + got);
        if (problem.isNotEmpty())
        {
            lastProblem = problem;
            return -1;
        }
        ended = true;
        if (position + got == 0)
        {
            lastProblem = "it holds no audio";
            return -1;
        }
    }

    for (int channel = 0; channel < channels; ++channel)
    {
        auto* destination = block.getWritePointer (channel);
        const auto* source = interleaved.data() + channel;
        for (int i = 0; i < got; ++i)
            destination[i] = source[(size_t) i * (size_t) channels];
    }
    position += got;
    return got;
}

juce::String AudioInput::whyTheSoundStopped (juce::int64 delivered) const
{
    const bool decodeFailed = sf_error (decoder->file) != SF_ERR_NO_ERROR;
    // A FLAC's frames carry no length: a decoder that stops, with an error
    // or without, may have met the file's end inside a frame, its header
    // included, or a frame it cannot decode. Only decoding says which. One
    // that delivered all the frames it counts has nothing left to tell.
    if (flac && (decodeFailed || ! knownLength || delivered < frames))
    {
        switch (flacEndingOf (decoder->descriptor, soundStart, soundEnd))
        {
            case FlacEnding::insideFrame:
                return "the file ends early: it ends inside an audio frame, after " + juce::String (delivered)
                     + (knownLength ? " of the " + juce::String (frames) + " frames its stream info counts" : juce::String (" frames"));
            case FlacEnding::undecodable:
                return "the sample data cannot be decoded after frame " + juce::String (delivered);
            case FlacEnding::whole:
                break;
        }
    }
    if (decodeFailed)
        return "the sample data cannot be decoded after frame " + juce::String (delivered);
    if (knownLength && delivered < frames)
        return "the file ends after " + juce::String (delivered) + " of the " + juce::String (frames) + " frames it declares";
    return {};
}

int AudioInput::readLowerThreeBytes (int maxSamples)
{
    // Read as 32-bit words and moved up a byte, whatever the top byte held
    // (the sign or zero), each is the 24-bit sample in the upper bytes.
    jassert ((size_t) maxSamples * (size_t) channels <= interleavedWords.size());
    const auto got = (int) juce::jmax ((sf_count_t) 0, sf_readf_int (decoder->file, interleavedWords.data(), maxSamples));
    for (size_t i = 0; i < (size_t) got * (size_t) channels; ++i)
        interleaved[i] = (float) (juce::int32) ((juce::uint32) interleavedWords[i] << 8) * (1.0f / 2147483648.0f);
    return got;
}
