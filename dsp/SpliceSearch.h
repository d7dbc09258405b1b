#pragma once

#include <vector>

/** The waveform-matching search behind every splice of the pitch shifters,
    with the two work arrays that all readers share: the reference window
    (what the reader is leaving) and the candidate region it may jump into.
    The arrays are sized at preparation and reused, so a splice allocates
    nothing. */
class SpliceSearch
{
public:
    /** Sizes both work arrays (allocates; not for the audio thread). */
    void prepare (int workLength, int ringLength);

    /** Zeroes both work arrays. */
    void reset() noexcept;

    float* getReference() noexcept              { return spliceReference.data(); }
    float* getCandidates() noexcept             { return spliceCandidates.data(); }
    int getWorkLength() const noexcept          { return static_cast<int> (spliceReference.size()); }
    int getRingLength() const noexcept          { return static_cast<int> (spliceCandidates.size()); }

    /** Any integer, negative ones included, reduced to a ring slot 0..ringLength-1. */
    static int wrapRingIndex (int index, int ringLength) noexcept
    {
        return ((index % ringLength) + ringLength) % ringLength;
    }

    /** destination[k] = ring[wrapRingIndex (readIndex + offset + k)] for k below
        length; nothing is written for a length of 0 or less. */
    static void copyRingSegment (float* destination, const float* ring, int offset, int length,
                                 int ringLength, int readIndex) noexcept;

    /** The offset into candidates whose window of windowLength samples best
        matches reference, by the sum of absolute differences: a coarse pass
        over every step-th offset and sample, then, for a step of 2 or more, a
        full-window pass around the coarse winner. The full-window sums are
        compared with the coarse minimum, a sum over every step-th sample only,
        which favours keeping the coarse choice. Equal sums move the choice to
        the later offset, so over silence the last offset wins. Returns 0 when
        the region holds no complete window. */
    static int findSpliceOffset (const float* reference, const float* candidates,
                                 int regionLength, int windowLength, int step) noexcept;

private:
    std::vector<float> spliceReference;
    std::vector<float> spliceCandidates;
};
