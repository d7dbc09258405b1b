#pragma once

/** The lengths and distances the delay-line pitch shifters work with. They all
    follow the sample rate, so that the ring spans 25 ms and the search windows
    and splice distances keep the same duration at every rate. */
struct PitchShifterSizes
{
    int ringLength = 2048;            // J: the ring of each channel, 25 ms
    int downSpliceBase = 1470;        // the span a pitch-down reader may fall behind, plus its window
    int upSearchLength = 558;         // U: window compared when a faster reader jumps back
    int downSearchLength = 220;       // V: window compared when a slower reader jumps forward
    int workLength = 512;             // the longer of the two windows: size of tails and reference
    int shortCrossfadeLength = 80;    // splice crossfade for voices shifted up
    int longCrossfadeLength = 80;     // splice crossfade for unison and voices shifted down
    int upSpliceDistance = 100;       // a faster reader splices once the writer is this close ahead
    int searchStep = 1;               // stride of the coarse search pass

    /** G: a slower reader splices when the writer is exactly this far ahead. */
    int downSpliceDistance() const noexcept { return downSpliceBase - downSearchLength; }

    /** The sizes for a sample rate. */
    static PitchShifterSizes forSampleRate (float sampleRate) noexcept;
};
