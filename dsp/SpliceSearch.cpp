#include "dsp/SpliceSearch.h"

#include <algorithm>
#include <cmath>
#include <limits>

void SpliceSearch::prepare (int workLength, int ringLength)
{
    spliceReference.assign (static_cast<size_t> (std::max (workLength, 1)), 0.0f);
    spliceCandidates.assign (static_cast<size_t> (std::max (ringLength, 1)), 0.0f);
}

void SpliceSearch::reset() noexcept
{
    std::fill (spliceReference.begin(), spliceReference.end(), 0.0f);
    std::fill (spliceCandidates.begin(), spliceCandidates.end(), 0.0f);
}

void SpliceSearch::copyRingSegment (float* destination, const float* ring, int offset, int length,
                                    int ringLength, int readIndex) noexcept
{
    if (length <= 0 || ringLength <= 0)
        return;

    // Copy in contiguous runs up to the end of the ring rather than wrapping
    // every index: the same values, a fraction of the work.
    int source = wrapRingIndex (readIndex + offset, ringLength);
    int written = 0;

    while (written < length)
    {
        const int run = std::min (length - written, ringLength - source);
        std::copy (ring + source, ring + source + run, destination + written);
        written += run;
        source = 0;
    }
}

namespace
{
/** Sums of absolute differences for a group of Lanes offsets, offsetStride
    apart, over every sampleStride-th sample of the window. Each lane adds in
    ascending sample order, exactly as a one-offset loop would, so the sums
    are bit for bit the same; the lanes only break the chain of dependent
    additions that would otherwise bound the speed of the search. */
template <int Lanes>
void sumAbsoluteDifferences (const float* reference, const float* candidates, int firstOffset, int offsetStride,
                             int windowLength, int sampleStride, float (&sums)[static_cast<std::size_t> (Lanes)]) noexcept
{
    for (int lane = 0; lane < Lanes; ++lane)
        sums[lane] = 0.0f;

    for (int k = 0; k < windowLength; k += sampleStride)
    {
        const float r = reference[k];
        const float* c = candidates + firstOffset + k;
        for (int lane = 0; lane < Lanes; ++lane)
            sums[lane] += std::abs (c[lane * offsetStride] - r);
    }
}

/** Examines numOffsets offsets, offsetStride apart from firstOffset, in
    ascending order; an equal or smaller sum takes over the choice. */
void searchOffsets (const float* reference, const float* candidates, int firstOffset, int numOffsets,
                    int offsetStride, int windowLength, int sampleStride, float& best, int& bestOffset) noexcept
{
    constexpr int lanes = 8;
    int index = 0;

    auto consider = [&] (int offset, float sum)
    {
        if (sum <= best)
        {
            best = sum;
            bestOffset = offset;
        }
    };

    for (; index + lanes <= numOffsets; index += lanes)
    {
        float sums[lanes];
        const int offset = firstOffset + index * offsetStride;
        sumAbsoluteDifferences<lanes> (reference, candidates, offset, offsetStride, windowLength, sampleStride, sums);
        for (int lane = 0; lane < lanes; ++lane)
            consider (offset + lane * offsetStride, sums[lane]);
    }

    for (; index < numOffsets; ++index)
    {
        float sums[1];
        const int offset = firstOffset + index * offsetStride;
        sumAbsoluteDifferences<1> (reference, candidates, offset, offsetStride, windowLength, sampleStride, sums);
        consider (offset, sums[0]);
    }
}
} // namespace

int SpliceSearch::findSpliceOffset (const float* reference, const float* candidates,
                                    int regionLength, int windowLength, int step) noexcept
{
    const int numOffsets = regionLength - windowLength;
    const int stride = std::max (step, 1);

    float best = std::numeric_limits<float>::infinity();
    int bestOffset = 0;

    if (numOffsets <= 0)
        return bestOffset;

    // Coarse: every stride-th offset, every stride-th sample.
    const int numCoarse = (numOffsets + stride - 1) / stride;
    searchOffsets (reference, candidates, 0, numCoarse, stride, windowLength, stride, best, bestOffset);

    // Fine: every offset around the coarse winner, every sample, compared with
    // the coarse minimum. That minimum is a sum over a stride-th of the window
    // only, so a full-window sum rarely beats it and the coarse choice mostly
    // stands; the comparison is kept as it is because the splice points, and
    // with them the sound, depend on it.
    if (stride >= 2)
    {
        const int lo = std::max (bestOffset - stride + 1, 0);
        const int hi = std::min (bestOffset + stride, numOffsets);
        if (hi > lo)
            searchOffsets (reference, candidates, lo, hi - lo, 1, windowLength, 1, best, bestOffset);
    }

    return bestOffset;
}
