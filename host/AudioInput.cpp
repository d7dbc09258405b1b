#include "AudioInput.h"

#include "PathDescription.h"

#include <sndfile.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

/** The open file and, once its header is read, the library's handle on it;
    both are closed once, whatever the library did with the descriptor. */
struct AudioInput::Decoder
{
    explicit Decoder (int fileDescriptor) : descriptor (fileDescriptor) {}
    ~Decoder()
    {
        if (file != nullptr)
            sf_close (file);
        if (descriptor >= 0)
            ::close (descriptor);
    }
    Decoder (const Decoder&) = delete;
    Decoder& operator= (const Decoder&) = delete;

    int descriptor;
    SNDFILE* file = nullptr;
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

    /** The data chunk size the header states, when the decoder found the file
        holds less (it notes "data : 8820 (should be 4388)"); -1 otherwise.
        Sizes that writers put in a header they could not go back to (a WAV
        streamed to a pipe) are no promise and count as unknown. */
    juce::int64 declaredDataBytesBeyondTheFile (SNDFILE* file)
    {
        char log[8192] = {};
        sf_command (file, SFC_GET_LOG_INFO, log, (int) sizeof (log) - 1);
        for (const auto& line : juce::StringArray::fromLines (juce::String::fromUTF8 (log)))
        {
            const auto trimmed = line.trim();
            if (! (trimmed.startsWith ("data :") || trimmed.startsWith ("SSND :")) || ! trimmed.contains ("(should be"))
                continue;
            const auto declared = trimmed.fromFirstOccurrenceOf (":", false, false).upToFirstOccurrenceOf ("(", false, false)
                                         .trim().getLargeIntValue();
            const auto holds = trimmed.fromFirstOccurrenceOf ("(should be", false, false).getLargeIntValue();
            constexpr juce::int64 streamedSizes[] = { 0xFFFFFFFFLL, 0x7FFFFFFFLL, 0x7FFFF000LL };
            if (declared <= holds || std::find (std::begin (streamedSizes), std::end (streamedSizes), declared) != std::end (streamedSizes))
                continue;
            return declared;
        }
        return -1;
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
    opened->file = sf_open_fd (opened->descriptor, SFM_READ, &format, SF_FALSE);
    if (opened->file == nullptr)
        return refuse ("not a readable WAV, AIFF or FLAC file (" + juce::String (sf_strerror (nullptr)) + ")");

    std::unique_ptr<AudioInput> input (new AudioInput());
    auto* decoded = opened->file;
    input->decoder = std::move (opened);

    if (! isReadFormat (format.format))
        return refuse ("its sample encoding is not PCM or float (WAV, AIFF and FLAC of 8 to 32 bits, or float, are read)");
    if (format.channels < 1)
        return refuse ("it declares no channels");
    if (! (format.samplerate >= lowestRate && format.samplerate <= highestRate))
        return refuse ("a sample rate of " + juce::String (format.samplerate) + " Hz is outside what a host runs at ("
                       + juce::String ((juce::int64) lowestRate) + " to " + juce::String ((juce::int64) highestRate) + " Hz)");
    if (const auto declared = declaredDataBytesBeyondTheFile (decoded); declared >= 0)
        return refuse ("the file ends early: its header declares " + juce::String (declared)
                       + " bytes of sample data, more than the file holds");
    if (format.frames <= 0)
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

bool AudioInput::readNext (juce::AudioBuffer<float>& block, int numSamples)
{
    if (decoder == nullptr)
    {
        const auto available = (int) juce::jmin ((juce::int64) numSamples, frames - position);
        for (int channel = 0; channel < channels; ++channel)
            block.copyFrom (channel, 0, memory, channel, (int) position, juce::jmax (0, available));
        position += juce::jmax (0, available);
        if (available < numSamples)
        {
            lastProblem = "the audio ended early";
            return false;
        }
        return true;
    }

    jassert ((size_t) numSamples * (size_t) channels <= interleaved.size());
    const auto got = sf_readf_float (decoder->file, interleaved.data(), numSamples);
    if (got < numSamples)
    {
        const auto failure = sf_error (decoder->file);
        if (failure != SF_ERR_NO_ERROR)
            lastProblem = "the sample data cannot be decoded after frame " + juce::String (position + juce::jmax ((sf_count_t) 0, got))
                        + " (" + juce::String (sf_strerror (decoder->file)) + ")";
        else
            lastProblem = "the file ends after " + juce::String (position + juce::jmax ((sf_count_t) 0, got)) + " of the "
                        + juce::String (frames) + " frames it declares";
        return false;
    }

    for (int channel = 0; channel < channels; ++channel)
    {
        auto* destination = block.getWritePointer (channel);
        const auto* source = interleaved.data() + channel;
        for (int i = 0; i < numSamples; ++i)
            destination[i] = source[(size_t) i * (size_t) channels];
    }
    position += numSamples;
    return true;
}
