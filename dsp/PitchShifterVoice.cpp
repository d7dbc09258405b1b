#include "dsp/PitchShifterVoice.h"

#include <algorithm>
#include <cmath>

void PitchShifterVoice::prepare (const PitchShifterSizes& newSizes)
{
    sizes = newSizes;
    const auto ringSize = static_cast<size_t> (std::max (sizes.ringLength, 1));
    const auto workSize = static_cast<size_t> (std::max (sizes.workLength, 1));

    ringLeft.assign (ringSize, 0.0f);
    ringRight.assign (ringSize, 0.0f);
    ringMid.assign (ringSize, 0.0f);
    leftReader.tail.assign (workSize, 0.0f);
    rightReader.tail.assign (workSize, 0.0f);

    reset();
}

void PitchShifterVoice::reset() noexcept
{
    std::fill (ringLeft.begin(), ringLeft.end(), 0.0f);
    std::fill (ringRight.begin(), ringRight.end(), 0.0f);
    std::fill (ringMid.begin(), ringMid.end(), 0.0f);
    writeIndex = 0;

    for (auto* reader : { &leftReader, &rightReader })
    {
        std::fill (reader->tail.begin(), reader->tail.end(), 0.0f);
        // One slot behind the writer: the readers run before the write of
        // each step, so an unshifted voice is its input one sample late.
        reader->readPosition = static_cast<float> (sizes.ringLength - 1);
        reader->tailPosition = 0.0f;
        reader->crossfadeCount = noCrossfade;
    }
}

int PitchShifterVoice::advanceWriteIndex() noexcept
{
    // Every step writes the slot after the last one, so the index only ever
    // reaches the ring's end and never passes it: a compare does what a
    // division per sample would.
    if (writeIndex >= sizes.ringLength)
        writeIndex = 0;
    return writeIndex;
}

double PitchShifterVoice::voiceStep (double input, float ratio, int crossfadeLength) noexcept
{
    const int w = advanceWriteIndex();

    const float* const rings[1] { ringLeft.data() };
    float* const tails[1] { leftReader.tail.data() };
    double out[1];
    readerStep<1> (leftReader, rings, tails, ringLeft.data(), w, ratio, crossfadeLength, out);

    ringLeft[static_cast<size_t> (w)] = static_cast<float> (input);
    writeIndex = w + 1;
    return out[0];
}

void PitchShifterVoice::voiceStepLinked (double left, double right, float ratio, int crossfadeLength,
                                         double& outLeft, double& outRight) noexcept
{
    const int w = advanceWriteIndex();

    // One reader moves both channels, so the splice decision is made once, on
    // the mid signal, and the stereo image never tears apart.
    const float* const rings[2] { ringLeft.data(), ringRight.data() };
    float* const tails[2] { leftReader.tail.data(), rightReader.tail.data() };
    double out[2];
    readerStep<2> (leftReader, rings, tails, ringMid.data(), w, ratio, crossfadeLength, out);

    const auto slot = static_cast<size_t> (w);
    ringLeft[slot] = static_cast<float> (left);
    ringRight[slot] = static_cast<float> (right);
    ringMid[slot] = static_cast<float> (left + right) * 0.5f;
    writeIndex = w + 1;

    outLeft = out[0];
    outRight = out[1];
}

void PitchShifterVoice::voiceStepUnlinked (double left, double right, float ratio, int crossfadeLength,
                                           double& outLeft, double& outRight) noexcept
{
    const int w = advanceWriteIndex();

    const float* const leftRings[1] { ringLeft.data() };
    float* const leftTails[1] { leftReader.tail.data() };
    double outL[1];
    readerStep<1> (leftReader, leftRings, leftTails, ringLeft.data(), w, ratio, crossfadeLength, outL);

    const float* const rightRings[1] { ringRight.data() };
    float* const rightTails[1] { rightReader.tail.data() };
    double outR[1];
    readerStep<1> (rightReader, rightRings, rightTails, ringRight.data(), w, ratio, crossfadeLength, outR);

    const auto slot = static_cast<size_t> (w);
    ringLeft[slot] = static_cast<float> (left);
    ringRight[slot] = static_cast<float> (right);
    writeIndex = w + 1;

    outLeft = outL[0];
    outRight = outR[0];
}

template <std::size_t NumRings>
void PitchShifterVoice::readerStep (Reader& reader, const float* const (&rings)[NumRings],
                                    float* const (&tails)[NumRings], const float* searchRing,
                                    int w, float ratio, int crossfadeLength,
                                    double (&outputs)[NumRings]) noexcept
{
    const int J = sizes.ringLength;

    // The reader is at most a few samples past the ring's end, where taking
    // J off is exact and gives the same value as the float remainder.
    const auto ringEnd = static_cast<float> (J);
    float position = reader.readPosition;
    if (position >= ringEnd)
        position = position < 2.0f * ringEnd ? position - ringEnd : std::fmod (position, ringEnd);
    else if (! (position >= 0.0f))
        position = 0.0f;
    reader.readPosition = position;
    int readIndex = static_cast<int> (std::floor (position));
    const float frac = position - static_cast<float> (readIndex);

    const int writerAhead = wrap (w - readIndex);
    bool spliced = false;

    if (ratio > 1.0f && writerAhead <= sizes.upSpliceDistance)
    {
        readIndex = spliceUp<NumRings> (rings, tails, searchRing, readIndex, writerAhead);
        spliced = true;
    }
    else if (ratio < 1.0f && writerAhead == sizes.downSpliceDistance())
    {
        readIndex = spliceDown<NumRings> (rings, tails, searchRing, readIndex);
        spliced = true;
    }

    if (spliced)
    {
        // The old continuation starts where the reader stood, fraction and all.
        reader.tailPosition = frac;
        reader.crossfadeCount = 0;
        position = static_cast<float> (readIndex) + frac;
    }

    const int index0 = readIndex % J;
    const int index1 = (index0 + 1) % J;

    for (std::size_t ring = 0; ring < NumRings; ++ring)
    {
        const float* r = rings[ring];
        outputs[ring] = (1.0f - frac) * r[index0] + frac * r[index1];
    }

    if (reader.crossfadeCount < crossfadeLength)
    {
        const float t = reader.tailPosition;
        const int i = static_cast<int> (std::floor (t));
        const float g = t - static_cast<float> (i);
        const float c = crossfadeLength > 1
                          ? static_cast<float> (reader.crossfadeCount) / static_cast<float> (crossfadeLength - 1)
                          : 1.0f;

        // The tail read never passes the copied window with the ratios and
        // crossfade lengths in use; the clamp keeps it inside the array even
        // if a caller breaks that pairing.
        const int lastTail = sizes.workLength - 1;
        const int tail0 = std::min (std::max (i, 0), lastTail);
        const int tail1 = std::min (std::max (i + 1, 0), lastTail);

        for (std::size_t ring = 0; ring < NumRings; ++ring)
        {
            const float* tail = tails[ring];
            const float faded = ((1.0f - g) * tail[tail0] + g * tail[tail1]) * (1.0f - c);
            outputs[ring] = static_cast<double> (faded) + static_cast<double> (c) * outputs[ring];
        }

        ++reader.crossfadeCount;
        reader.tailPosition += ratio;
    }

    reader.readPosition = position + ratio;
}

template <std::size_t NumRings>
int PitchShifterVoice::spliceUp (const float* const (&rings)[NumRings], float* const (&tails)[NumRings],
                                 const float* searchRing, int readIndex, int writerAhead) noexcept
{
    const int J = sizes.ringLength;
    const int U = sizes.upSearchLength;
    const int regionLength = J - writerAhead - U;

    float* reference = search.getReference();
    float* candidates = search.getCandidates();

    // What the reader is leaving: the window just before it. Where it may go:
    // everything from the writer (the oldest sample) on, short of one window.
    std::fill (reference, reference + sizes.workLength, 0.0f);
    SpliceSearch::copyRingSegment (reference, searchRing, -U, U, J, readIndex);
    std::fill (candidates, candidates + J, 0.0f);
    SpliceSearch::copyRingSegment (candidates, searchRing, writerAhead, regionLength, J, readIndex);

    // The tail is copied before the jump: it is what the reader would have
    // played next, and the crossfade fades out of it.
    for (std::size_t ring = 0; ring < NumRings; ++ring)
        SpliceSearch::copyRingSegment (tails[ring], rings[ring], 0, U, J, readIndex);

    const int best = SpliceSearch::findSpliceOffset (reference, candidates, regionLength, U, sizes.searchStep);
    return wrap (best + writerAhead + readIndex + U);
}

template <std::size_t NumRings>
int PitchShifterVoice::spliceDown (const float* const (&rings)[NumRings], float* const (&tails)[NumRings],
                                   const float* searchRing, int readIndex) noexcept
{
    const int J = sizes.ringLength;
    const int V = sizes.downSearchLength;
    const int G = sizes.downSpliceDistance();

    float* reference = search.getReference();
    float* candidates = search.getCandidates();

    std::fill (reference, reference + sizes.workLength, 0.0f);
    SpliceSearch::copyRingSegment (reference, searchRing, -V, V, J, readIndex);
    std::fill (candidates, candidates + J, 0.0f);
    SpliceSearch::copyRingSegment (candidates, searchRing, 0, G, J, readIndex);

    for (std::size_t ring = 0; ring < NumRings; ++ring)
        SpliceSearch::copyRingSegment (tails[ring], rings[ring], 0, V, J, readIndex);

    const int best = SpliceSearch::findSpliceOffset (reference, candidates, G, V, sizes.searchStep);
    return wrap (best + readIndex + V);
}
