// Time for the host's reader to deliver ten minutes of 24-bit stereo noise
// at 48 kHz (173 MB), from a file whose sizes declare its sound and from one
// streamed with placeholder sizes (whose sound is looked through for the tags
// appended to it), set against reading the same bytes plainly and against
// libsndfile decoding the same file on its own; and from a streamed file of
// the same size whose sound spells ID3v2 headers every 64 kB, each sized to
// run to the next, in chains of 16: the search for the tags must stay
// within a small factor of the plain streamed read whatever the sound
// spells. The file stays in the page cache between runs, so these are the
// costs of the reading, not the disk's.
//
// Run in Release: corvanthil-bench --benchmark_filter=AudioInput

#include <benchmark/benchmark.h>
#include <juce_core/juce_core.h>

#include <cstring>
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

enum class Kind { sized, streamed, chainedHeaders };

/** ID3v2 headers planted in the sound every this many bytes. */
constexpr juce::uint32 headerSpacing = 64 * 1024;

/** The test file, written once: a plain PCM WAV whose sizes are real, or
    those a writer to a pipe leaves, with its sound spelling chained ID3v2
    headers or not. */
const juce::File& tenMinutes (Kind kind)
{
    static const auto write = [] (Kind written)
    {
        const bool placeholders = written != Kind::sized;
        const juce::String names[] = { "", "-streamed", "-chained-headers" };
        const auto file = juce::File::getSpecialLocation (juce::File::tempDirectory)
                              .getChildFile ("corvanthil-bench-ten-minutes" + names[(int) written] + ".wav");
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
        juce::uint32 header = 0;
        for (juce::uint32 done = 0; done < dataBytes; done += (juce::uint32) (block.size() * 4))
        {
            for (auto& word : block)
                word = random();
            // Each header's size runs to the next one but the sixteenth's.
            for (auto* bytes = reinterpret_cast<unsigned char*> (block.data());
                 written == Kind::chainedHeaders && bytes < reinterpret_cast<unsigned char*> (block.data() + block.size());
                 bytes += headerSpacing)
            {
                const auto size = ++header % 16 == 0 ? headerSpacing / 2 : headerSpacing - 10;
                const unsigned char fields[10] = { 'I', 'D', '3', 3, 0, 0, (unsigned char) ((size >> 21) & 0x7F),
                                                   (unsigned char) ((size >> 14) & 0x7F), (unsigned char) ((size >> 7) & 0x7F), (unsigned char) (size & 0x7F) };
                std::memcpy (bytes, fields, sizeof (fields));
            }
            out.write (block.data(), juce::jmin ((size_t) (dataBytes - done), block.size() * 4));
        }
        return file;
    };
    static const juce::File files[] = { write (Kind::sized), write (Kind::streamed), write (Kind::chainedHeaders) };
    return files[(int) kind];
}

void PlainReadOfTheBytes (benchmark::State& state)
{
    const auto& file = tenMinutes (Kind::sized);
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
    const auto& file = tenMinutes (Kind::sized);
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

void AudioInputReads (benchmark::State& state, Kind kind)
{
    const auto& file = tenMinutes (kind);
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

void AudioInputReadsASizedFile (benchmark::State& state)    { AudioInputReads (state, Kind::sized); }
void AudioInputReadsAStreamedFile (benchmark::State& state) { AudioInputReads (state, Kind::streamed); }
void AudioInputReadsAStreamedFileOfChainedId3Headers (benchmark::State& state) { AudioInputReads (state, Kind::chainedHeaders); }
}

BENCHMARK (PlainReadOfTheBytes)->Unit (benchmark::kMillisecond);
BENCHMARK (LibsndfileDecodesTheFile)->Unit (benchmark::kMillisecond);
BENCHMARK (AudioInputReadsASizedFile)->Unit (benchmark::kMillisecond);
BENCHMARK (AudioInputReadsAStreamedFile)->Unit (benchmark::kMillisecond);
BENCHMARK (AudioInputReadsAStreamedFileOfChainedId3Headers)->Unit (benchmark::kMillisecond);
