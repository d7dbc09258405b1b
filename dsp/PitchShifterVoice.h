#pragma once

#include <cstddef>
#include <vector>

#include "dsp/PitchShifterSizes.h"
#include "dsp/SpliceSearch.h"

/** One harmony voice: a delay-line pitch shifter. The input is written into a
    ring at one sample per sample and read back at a fractional position that
    advances by the pitch ratio. A reader that runs faster than the writer and
    comes too close to it, or a slower one that falls a set distance behind,
    jumps by a whole number of samples to where the waveform matches the one
    it leaves, and the jump is hidden by a linear crossfade from the old
    continuation (kept in a tail) to the new position.

    Three forms: mono (left ring and reader), linked stereo (one splice
    decision made on the mid ring moves both channels together), and unlinked
    stereo (each channel has its own reader and splice points). */
class PitchShifterVoice
{
public:
    /** A read head. */
    struct Reader
    {
        float readPosition = 0.0f;
        std::vector<float> tail;
        float tailPosition = 0.0f;
        int crossfadeCount = noCrossfade;
    };

    /** A crossfade count this high means no crossfade is running. */
    static constexpr int noCrossfade = 100000;

    /** The voice shares the splice work arrays with the other voice. */
    explicit PitchShifterVoice (SpliceSearch& sharedSearch) noexcept : search (sharedSearch) {}

    /** Allocates the rings and tails for the sizes and resets. Not for the
        audio thread. */
    void prepare (const PitchShifterSizes& newSizes);

    /** Silent rings and tails, write index 0, every reader one sample behind
        the writer, no crossfade running. */
    void reset() noexcept;

    double voiceStep (double input, float ratio, int crossfadeLength) noexcept;
    void voiceStepLinked (double left, double right, float ratio, int crossfadeLength,
                          double& outLeft, double& outRight) noexcept;
    void voiceStepUnlinked (double left, double right, float ratio, int crossfadeLength,
                            double& outLeft, double& outRight) noexcept;

    const Reader& getLeftReader() const noexcept    { return leftReader; }
    const Reader& getRightReader() const noexcept   { return rightReader; }
    int getWriteIndex() const noexcept              { return writeIndex; }
    const PitchShifterSizes& getSizes() const noexcept { return sizes; }

private:
    template <std::size_t NumRings>
    void readerStep (Reader& reader, const float* const (&rings)[NumRings], float* const (&tails)[NumRings],
                     const float* searchRing, int w, float ratio, int crossfadeLength,
                     double (&outputs)[NumRings]) noexcept;

    template <std::size_t NumRings>
    int spliceUp (const float* const (&rings)[NumRings], float* const (&tails)[NumRings],
                  const float* searchRing, int readIndex, int writerAhead) noexcept;

    template <std::size_t NumRings>
    int spliceDown (const float* const (&rings)[NumRings], float* const (&tails)[NumRings],
                    const float* searchRing, int readIndex) noexcept;

    int wrap (int index) const noexcept { return SpliceSearch::wrapRingIndex (index, sizes.ringLength); }
    int advanceWriteIndex() noexcept;

    SpliceSearch& search;
    PitchShifterSizes sizes;

    std::vector<float> ringLeft, ringRight, ringMid;
    int writeIndex = 0;
    Reader leftReader, rightReader;
};
