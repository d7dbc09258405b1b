#include "AudioInput.h"

#include "ContainerSizes.h"
#include "PathDescription.h"

#include <sndfile.h>

#include <cerrno>
#include <cstring>
#include <limits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

/** The open file and, once its header is read, the library's handle on it.
    The library reads through positional reads on the descriptor, from
    `start` on: a file whose header cannot give the length of its sample data
    is read again as bare samples from where they begin. */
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

    bool open (SF_INFO& format, juce::int64 startOffset)
    {
        closeLibrary();
        start = startOffset;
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
        return juce::jmax ((sf_count_t) 0, (sf_count_t) (info.st_size - of (user).start));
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
        sf_count_t done = 0;
        while (done < count)
        {
            const auto got = ::pread (decoder.descriptor, static_cast<char*> (destination) + done, (size_t) (count - done),
                                      (off_t) (decoder.start + decoder.position + done));
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                break;
            done += got;
        }
        decoder.position += done;
        return done;
    }

    static sf_count_t write (const void*, sf_count_t, void*) { return 0; }
    static sf_count_t tell (void* user) { return of (user).position; }

    juce::int64 start = 0;
    juce::int64 position = 0;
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

    char start[12] = {};
    const auto got = ::pread (opened->descriptor, start, sizeof (start), 0);
    if (got < 0)
        return refuse (std::strerror (errno));
    if (! startsLikeAudio (start, (size_t) got))
        return refuse ("not a WAV file, nor an AIFF or FLAC file");

    SF_INFO format {};
    if (! opened->open (format, 0))
        return refuse ("not a readable WAV, AIFF or FLAC file (" + juce::String (sf_strerror (nullptr)) + ")");

    std::unique_ptr<AudioInput> input (new AudioInput());
    auto& decoder = *opened;
    input->decoder = std::move (opened);

    if (! isReadFormat (format.format))
        return refuse ("its sample encoding is not PCM or float (WAV, AIFF and FLAC of 8 to 32 bits, or float, are read)");
    if (format.channels < 1)
        return refuse ("it declares no channels");
    if (! (format.samplerate >= lowestRate && format.samplerate <= highestRate))
        return refuse ("a sample rate of " + juce::String (format.samplerate) + " Hz is outside what a host runs at ("
                       + juce::String ((juce::int64) lowestRate) + " to " + juce::String ((juce::int64) highestRate) + " Hz)");

    // The decoder shortens a claim the file cannot meet without a word, so
    // the claim is read from the header itself.
    const auto frameBytes = format.channels * bytesPerSample (format.format);
    const auto sizes = ContainerSizes::read (decoder.descriptor, (juce::int64) info.st_size, frameBytes);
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
            input->lastProblem = "the file ends early: its header declares " + juce::String ((juce::int64) sizes.declaredSampleBytes)
                               + " bytes of sample data, more than the " + juce::String ((juce::int64) sizes.heldSampleBytes)
                               + " the file holds";
            break;
        case ContainerSizes::Claim::unknownLength:
        {
            // The decoder would stop at the placeholder (a streamed file
            // over 2 GB) or read nothing (a zero): the samples are read as
            // they lie, from their start to the end of the file.
            SF_INFO bare {};
            bare.format = bareSampleFormat (decoder.file, format.format);
            bare.channels = format.channels;
            bare.samplerate = format.samplerate;
            if (! decoder.open (bare, sizes.sampleDataStart))
                return refuse ("its sample data cannot be read (" + juce::String (sf_strerror (nullptr)) + ")");
            format.frames = bare.frames;
            break;
        }
        case ContainerSizes::Claim::notChunked:
        case ContainerSizes::Claim::whole:
            break;
    }

    // A FLAC whose writer could not know its length counts no frames, which
    // the decoder reports as the largest count there is.
    input->knownLength = format.frames != SF_COUNT_MAX;
    if (input->knownLength && format.frames <= 0)
        return refuse ("it holds no audio");

    input->displayName = path;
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
        interleaved.assign ((size_t) maxBlockSize * (size_t) channels, 0.0f);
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

    jassert ((size_t) maxSamples * (size_t) channels <= interleaved.size());
    const auto got = (int) juce::jmax ((sf_count_t) 0, sf_readf_float (decoder->file, interleaved.data(), maxSamples));
    if (got < maxSamples)
    {
        if (sf_error (decoder->file) != SF_ERR_NO_ERROR)
        {
            lastProblem = "the sample data cannot be decoded after frame " + juce::String (position + got)
                        + " (" + juce::String (sf_strerror (decoder->file)) + ")";
            return -1;
        }
        if (knownLength)
        {
            lastProblem = "the file ends after " + juce::String (position + got) + " of the "
                        + juce::String (frames) + " frames it declares";
            return -1;
        }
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
