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

int SpliceSearch::findSpliceOffset (const float* reference, const float* candidates,
                                    int regionLength, int windowLength, int step) noexcept
{
    const int numOffsets = regionLength - windowLength;
    const int stride = std::max (step, 1);

    float best = std::numeric_limits<float>::infinity();
    int bestOffset = 0;

    for (int offset = 0; offset < numOffsets; offset += stride)
    {
        float sum = 0.0f;
        for (int k = 0; k < windowLength; k += stride)
            sum += std::abs (candidates[offset + k] - reference[k]);

        if (sum <= best)
        {
            best = sum;
            bestOffset = offset;
        }
    }

    if (stride >= 2 && numOffsets > 0)
    {
        const int lo = std::max (bestOffset - stride + 1, 0);
        const int hi = std::min (bestOffset + stride, numOffsets);

        for (int offset = lo; offset < hi; ++offset)
        {
            float sum = 0.0f;
            for (int k = 0; k < windowLength; ++k)
                sum += std::abs (candidates[offset + k] - reference[k]);

            if (sum <= best)
            {
                best = sum;
                bestOffset = offset;
            }
        }
    }

    return bestOffset;
}
