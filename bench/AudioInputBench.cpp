// Time for the host's reader to deliver ten minutes of 24-bit stereo noise
// at 48 kHz (173 MB), from a file whose sizes declare its sound and from one
// streamed with placeholder sizes (whose sound is looked through for the tags
// appended to it), set against reading the same bytes plainly and against
// libsndfile decoding the same file on its own. The file stays in the page
// cache between runs, so these are the costs of the reading, not the disk's.
//
// Run in Release: corvanthil-bench --benchmark_filter=AudioInput

#include <benchmark/benchmark.h>
#include <juce_core/juce_core.h>

#include <fcntl.h>
#include <random>
#include <sndfile.h>
#include <unistd.h>
#include <vector>

#include "AudioInput.h"

namespace
{
constexpr juce::uint32 frames = 48000 * 600;
constexpr juce::uint32 frameBytes = 6;

/** The test file, written once: a plain PCM WAV whose sizes are real, or,
    `streamed`, those a writer to a pipe leaves. */
const juce::File& tenMinutes (bool streamed)
{
    static const auto write = [] (bool placeholders)
    {
        const auto file = juce::File::getSpecialLocation (juce::File::tempDirectory)
                              .getChildFile (juce::String ("corvanthil-bench-ten-minutes") + (placeholders ? "-streamed" : "") + ".wav");
        const auto dataBytes = frames * frameBytes;
        if (file.getSize() == (juce::int64) dataBytes + 44)
            return file;
        juce::FileOutputStream out (file);
        out.setPosition (0);
        out.truncate();
        out << "RIFF";
        out.writeInt ((int) (placeholders ? 0xFFFFFFFFu : dataBytes + 36));
        out << "WAVEfmt ";
        out.writeInt (16);
        out.writeShort (1);
        out.writeShort (2);
        out.writeInt (48000);
        out.writeInt (48000 * (int) frameBytes);
        out.writeShort ((short) frameBytes);
        out.writeShort (24);
        out << "data";
        out.writeInt ((int) (placeholders ? 0xFFFFFFFFu : dataBytes));
        std::mt19937 random (1);
        std::vector<juce::uint32> block (1 << 16);
        for (juce::uint32 written = 0; written < dataBytes; written += (juce::uint32) (block.size() * 4))
        {
            for (auto& word : block)
                word = random();
            out.write (block.data(), juce::jmin ((size_t) (dataBytes - written), block.size() * 4));
        }
        return file;
    };
    static const juce::File sized = write (false), placeholders = write (true);
    return streamed ? placeholders : sized;
}

void PlainReadOfTheBytes (benchmark::State& state)
{
    const auto& file = tenMinutes (false);
    std::vector<char> block (1 << 20);
    for (auto _ : state)
    {
        const auto descriptor = ::open (file.getFullPathName().toRawUTF8(), O_RDONLY);
        juce::int64 total = 0;
        for (ssize_t got; (got = ::read (descriptor, block.data(), block.size())) > 0;)
            total += got;
        ::close (descriptor);
        benchmark::DoNotOptimize (total);
    }
}

void LibsndfileDecodesTheFile (benchmark::State& state)
{
    const auto& file = tenMinutes (false);
    std::vector<float> block (4096 * 2);
    for (auto _ : state)
    {
        SF_INFO info {};
        auto* sound = sf_open (file.getFullPathName().toRawUTF8(), SFM_READ, &info);
        sf_count_t total = 0;
        for (sf_count_t got; (got = sf_readf_float (sound, block.data(), 4096)) > 0;)
            total += got;
        sf_close (sound);
        benchmark::DoNotOptimize (total);
    }
}

void AudioInputReads (benchmark::State& state, bool streamed)
{
    const auto& file = tenMinutes (streamed);
    juce::AudioBuffer<float> block (2, 4096);
    for (auto _ : state)
    {
        juce::String error;
        auto input = AudioInput::open (file, error);
        if (input == nullptr)
        {
            state.SkipWithError (error.toRawUTF8());
            return;
        }
        input->prepareToRead (4096);
        juce::int64 total = 0;
        for (int got = 1; got > 0; total += got)
            got = input->read (block, input->lengthIsKnown() ? (int) juce::jmin ((juce::int64) 4096, input->length() - total) : 4096);
        if (total != frames)
            state.SkipWithError ("not every frame was read");
        benchmark::DoNotOptimize (total);
    }
}

void AudioInputReadsASizedFile (benchmark::State& state)    { AudioInputReads (state, false); }
void AudioInputReadsAStreamedFile (benchmark::State& state) { AudioInputReads (state, true); }
}

BENCHMARK (PlainReadOfTheBytes)->Unit (benchmark::kMillisecond);
BENCHMARK (LibsndfileDecodesTheFile)->Unit (benchmark::kMillisecond);
BENCHMARK (AudioInputReadsASizedFile)->Unit (benchmark::kMillisecond);
BENCHMARK (AudioInputReadsAStreamedFile)->Unit (benchmark::kMillisecond);
