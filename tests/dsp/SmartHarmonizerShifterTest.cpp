/*
 * Checks the parts of the pitch shifter. PitchShifterSizes derives ring, search, crossfade and
 * splice lengths from the sample rate. SpliceSearch copies wrapped stretches out of a ring and
 * finds the best-matching splice offset. PitchShifterVoice writes each input into a ring and reads
 * it back at the ratio, splicing with a crossfade. ShifterRig wires one SpliceSearch, prepared
 * with the work and ring lengths, into a voice that holds a reference to it, so the search is
 * prepared before the voice.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "dsp/PitchShifterSizes.h"
#include "dsp/PitchShifterVoice.h"
#include "dsp/SpliceSearch.h"
#include "support/AudioMeasure.h"

namespace
{
// A prepared voice with its own shared search arrays.
struct ShifterRig
{
    // The sizes are computed in the initializer list, so the search and the voice are prepared
    // with the final lengths.
    explicit ShifterRig (float sampleRate)
        : sizes (PitchShifterSizes::forSampleRate (sampleRate))
    {
        search.prepare (sizes.workLength, sizes.ringLength);
        voice.prepare (sizes);
    }

    // Returns one output per input sample.
    std::vector<float> runMono (const std::vector<float>& input, float ratio, int crossfadeLength)
    {
        std::vector<float> out (input.size());
        for (size_t i = 0; i < input.size(); ++i)
            out[i] = (float) voice.voiceStep (input[i], ratio, crossfadeLength);
        return out;
    }

    PitchShifterSizes sizes;
    // Declared before voice, so the search exists by the time voice is built with a reference to
    // it.
    SpliceSearch search;
    PitchShifterVoice voice { search };
};

// How far the writer leads the left reader, wrapped into 0 to ringLength - 1. The read position is
// fractional, so its wrapped value is floored first.
int writerAheadOfLeftReader (const PitchShifterVoice& voice)
{
    const int J = voice.getSizes().ringLength;
    const int readIndex = (int) std::floor (std::fmod (voice.getLeftReader().readPosition, (float) J));
    return SpliceSearch::wrapRingIndex (voice.getWriteIndex() - readIndex, J);
}
} // namespace

TEST (SmartHarmonizerShifter, SizesFollowTheSampleRate)
{
    struct Case { float rate; int ring, up, down, work, shortFade, longFade, upDistance, downBase, step, downDistance; };
    const Case cases[] = {
        {  44100.0f, 1103,  276,  245,  276,  27,  245,  92,  980,  3,  735 },
        {  48000.0f, 1200,  300,  267,  300,  30,  267, 100, 1067,  3,  800 },
        {  88200.0f, 2205,  551,  490,  551,  55,  490, 184, 1960,  6, 1470 },
        {  96000.0f, 2400,  600,  533,  600,  60,  533, 200, 2133,  6, 1600 },
        { 192000.0f, 4800, 1200, 1067, 1200, 120, 1067, 400, 4267, 12, 3200 },
    };

    for (const auto& c : cases)
    {
        const auto s = PitchShifterSizes::forSampleRate (c.rate);
        SCOPED_TRACE (c.rate);
        EXPECT_EQ (s.ringLength, c.ring);
        EXPECT_EQ (s.upSearchLength, c.up);
        EXPECT_EQ (s.downSearchLength, c.down);
        EXPECT_EQ (s.workLength, c.work);
        EXPECT_EQ (s.shortCrossfadeLength, c.shortFade);
        EXPECT_EQ (s.longCrossfadeLength, c.longFade);
        EXPECT_EQ (s.upSpliceDistance, c.upDistance);
        EXPECT_EQ (s.downSpliceBase, c.downBase);
        EXPECT_EQ (s.searchStep, c.step);
        EXPECT_EQ (s.downSpliceDistance(), c.downDistance);
    }
}

TEST (SmartHarmonizerShifter, CopyRingSegmentWrapsAnyOffset)
{
    const float ring[5] = { 0, 1, 2, 3, 4 };
    struct Case { int offset, length, readIndex; std::vector<float> expected; };
    const Case cases[] = {
        { 0, 3, 1, { 1, 2, 3, 9, 9, 9, 9 } },
        { -2, 4, 1, { 4, 0, 1, 2, 9, 9, 9 } },
        { 3, 3, 4, { 2, 3, 4, 9, 9, 9, 9 } },
        { -13, 7, 0, { 2, 3, 4, 0, 1, 2, 3 } },
        { 0, 0, 2, { 9, 9, 9, 9, 9, 9, 9 } },
        { 0, -4, 2, { 9, 9, 9, 9, 9, 9, 9 } },
    };

    for (const auto& c : cases)
    {
        std::vector<float> destination (7, 9.0f);
        SpliceSearch::copyRingSegment (destination.data(), ring, c.offset, c.length, 5, c.readIndex);
        EXPECT_EQ (destination, c.expected) << "offset " << c.offset << " length " << c.length;
    }
}

TEST (SmartHarmonizerShifter, SearchOverSilenceReturnsTheLastOffset)
{
    const std::vector<float> silence (600, 0.0f);
    struct Case { int region, window, step, expected; };
    const Case cases[] = {
        { 550, 100, 1, 449 }, { 550, 100, 3, 449 }, { 551, 100, 3, 450 },
        { 550, 100, 6, 449 }, { 550, 100, 12, 449 },
        { 100, 100, 3, 0 }, { 50, 100, 3, 0 },   // no complete window: nothing examined
    };

    for (const auto& c : cases)
        EXPECT_EQ (SpliceSearch::findSpliceOffset (silence.data(), silence.data(), c.region, c.window, c.step), c.expected)
            << "region " << c.region << " step " << c.step;
}

TEST (SmartHarmonizerShifter, SearchFindsAPlantedWindowOffTheCoarseGrid)
{
    // Smoothed noise everywhere (neighbouring offsets look alike, as in real
    // audio), the reference copied in at offsets on and off the coarse grid:
    // off the grid only the fine pass can land on it exactly.
    const auto raw = AudioMeasure::noise (1300, 0.5, 7);
    // A 16-tap moving average, so neighbouring offsets correlate. The raw buffer has 1300 samples,
    // enough for the last i + 15.
    std::vector<float> noise (1200, 0.0f);
    for (size_t i = 0; i < noise.size(); ++i)
        for (size_t k = 0; k < 16; ++k)
            noise[i] += raw[i + k] / 16.0f;
    const int window = 120;

    // 0 is on the step-3 grid, while 1, 100, 301, 302 and 479 are not.
    for (int planted : { 0, 1, 100, 301, 302, 479 })
    {
        std::vector<float> candidates (noise.begin(), noise.begin() + 600);
        std::vector<float> reference (noise.begin() + 700, noise.begin() + 700 + window);
        std::copy (reference.begin(), reference.end(), candidates.begin() + planted);

        for (int step : { 1, 3 })
            EXPECT_EQ (SpliceSearch::findSpliceOffset (reference.data(), candidates.data(), 600, window, step), planted)
                << "planted " << planted << " step " << step;
    }
}

TEST (SmartHarmonizerShifter, SearchPrefersTheLaterOfEqualMatches)
{
    std::vector<float> candidates (40, 1.0f);
    std::vector<float> reference (10, 0.0f);
    // Two exact matches, at 6 and at 18 (both on the step-3 grid).
    std::fill (candidates.begin() + 6, candidates.begin() + 16, 0.0f);
    std::fill (candidates.begin() + 18, candidates.begin() + 28, 0.0f);

    // With equal matches the later offset, 18, wins for both the fine and the coarse step.
    EXPECT_EQ (SpliceSearch::findSpliceOffset (reference.data(), candidates.data(), 40, 10, 1), 18);
    EXPECT_EQ (SpliceSearch::findSpliceOffset (reference.data(), candidates.data(), 40, 10, 3), 18);
}

TEST (SmartHarmonizerShifter, UnityRatioDelaysByOneSampleAndNeverSplices)
{
    ShifterRig rig (44100.0f);
    const auto input = AudioMeasure::noise (5000, 0.5, 3);
    const auto out = rig.runMono (input, 1.0f, rig.sizes.longCrossfadeLength);

    EXPECT_EQ (out[0], 0.0f);
    // At ratio 1 the output is the input delayed by exactly one sample.
    for (size_t i = 1; i < input.size(); ++i)
        ASSERT_EQ (out[i], input[i - 1]) << "sample " << i;

    // The writer stays one sample ahead, and no crossfade ever starts.
    EXPECT_EQ (writerAheadOfLeftReader (rig.voice), 1);
    EXPECT_EQ (rig.voice.getLeftReader().crossfadeCount, PitchShifterVoice::noCrossfade);
}

TEST (SmartHarmonizerShifter, FasterReaderSplicesAtOnceAfterAReset)
{
    // Silent rings: every match is equal, the last offset wins and the reader
    // lands so that the writer is 278 samples ahead at 44100 Hz.
    ShifterRig rig (44100.0f);
    rig.voice.voiceStep (0.0, 1.5f, rig.sizes.shortCrossfadeLength);

    EXPECT_EQ (rig.voice.getLeftReader().crossfadeCount, 1);
    EXPECT_FLOAT_EQ (rig.voice.getLeftReader().readPosition, 825.0f + 1.5f);
    // The ring is 1103 long at 44100 Hz. The read index is floor(826.5) = 826, and 826 + 278 =
    // 1104, which wraps to 1, the write index after one sample.
    EXPECT_EQ (writerAheadOfLeftReader (rig.voice), 278);
}

TEST (SmartHarmonizerShifter, SlowerReaderSplicesWhenExactlyTheDownDistanceBehind)
{
    for (float rate : { 44100.0f, 48000.0f })
    {
        ShifterRig rig (rate);
        const float ratio = 0.75f;
        const int G = rig.sizes.downSpliceDistance();
        int firstSplice = -1;

        // The loop stops at the first splice, with 4 * G samples as the limit.
        for (int i = 0; i < 4 * G && firstSplice < 0; ++i)
        {
            rig.voice.voiceStep (0.25 * std::sin (i * 0.05), ratio, rig.sizes.longCrossfadeLength);
            if (rig.voice.getLeftReader().crossfadeCount == 1)
                firstSplice = i;
        }

        // The distance grows by 1 - ratio per sample from 1 after the reset.
        const double expected = (G - 1) / (1.0 - ratio);
        EXPECT_NEAR (firstSplice, expected, 4.0) << rate;
        EXPECT_LT (writerAheadOfLeftReader (rig.voice), G) << rate;
    }
}

TEST (SmartHarmonizerShifter, ShiftedSineComesOutAtTheRatioTimesItsFrequency)
{
    struct Case { float rate; double inHz; float ratio; };
    const Case cases[] = {
        { 44100.0f, 220.0, 1.2599211f },   // +4 semitones
        { 44100.0f, 220.0, 2.0f },
        { 44100.0f, 220.0, 0.5f },
        { 48000.0f, 330.0, 1.4983071f },   // +7
        { 48000.0f, 330.0, 0.8408964f },   // -3
        { 96000.0f, 196.0, 1.3348398f },   // +5
    };

    for (const auto& c : cases)
    {
        ShifterRig rig (c.rate);
        // One second of input. The first quarter is skipped before the FFT so that only steady
        // output is measured.
        const int n = (int) c.rate;
        // A short crossfade is used for ratios above 1 and a long one otherwise, the same choice
        // as in the other tests.
        const int fade = c.ratio > 1.0f ? rig.sizes.shortCrossfadeLength : rig.sizes.longCrossfadeLength;
        const auto out = rig.runMono (AudioMeasure::sine (c.inHz, c.rate, n), c.ratio, fade);

        const double measured = AudioMeasure::fftPeakFrequency (out.data() + n / 4, n - n / 4, c.rate, 50.0, 2000.0);
        EXPECT_NEAR (AudioMeasure::semitonesBetween (measured, c.inHz * c.ratio), 0.0, 0.05)
            << c.rate << " Hz, " << c.inHz << " x " << c.ratio << " measured " << measured;
    }
}

TEST (SmartHarmonizerShifter, SplicesLeaveNoClicks)
{
    // Without the matched jump and the crossfade a splice steps by up to the
    // full swing of the signal; with them the largest sample-to-sample step
    // stays near that of the input, scaled by the ratio. A pure sine matches
    // almost perfectly at every splice; a sung tone with vibrato does not, so
    // there the crossfade has to hide the rest.
    const auto sine = AudioMeasure::sine (220.0, 44100.0, 44100, 0.5);
    const auto sung = AudioMeasure::sungTone (220.0, 44100.0, 44100, 0.5, 8, 50.0);

    for (const auto* input : { &sine, &sung })
    {
        const double inputStep = AudioMeasure::largestStep (*input);

        for (float ratio : { 2.0f, 1.3348398f, 0.7491535f, 0.5f })
        {
            ShifterRig rig (44100.0f);
            const int fade = ratio > 1.0f ? rig.sizes.shortCrossfadeLength : rig.sizes.longCrossfadeLength;
            const auto out = rig.runMono (*input, ratio, fade);
            // The largest step in the output must stay below 1.25 times the ratio times the
            // input's largest step.
            EXPECT_LT (AudioMeasure::largestStep (out, 2000), 1.25 * ratio * inputStep)
                << (input == &sine ? "sine" : "sung tone") << ", ratio " << ratio;
        }
    }
}

// Identical channels must give bit-identical output in the linked and unlinked stereo forms,
// compared with the mono voice sample by sample.
TEST (SmartHarmonizerShifter, StereoFormsOnIdenticalChannelsMatchTheMonoVoice)
{
    const auto input = AudioMeasure::sungTone (233.0, 44100.0, 20000, 0.5, 6, 30.0);

    for (float ratio : { 1.0f, 1.5f, 0.6f })
    {
        ShifterRig mono (44100.0f), linked (44100.0f), unlinked (44100.0f);
        const int fade = ratio > 1.0f ? mono.sizes.shortCrossfadeLength : mono.sizes.longCrossfadeLength;

        for (size_t i = 0; i < input.size(); ++i)
        {
            const double expected = mono.voice.voiceStep (input[i], ratio, fade);
            double l = 0, r = 0;
            linked.voice.voiceStepLinked (input[i], input[i], ratio, fade, l, r);
            ASSERT_EQ (l, expected) << "linked, ratio " << ratio << " sample " << i;
            ASSERT_EQ (r, expected) << "linked, ratio " << ratio << " sample " << i;
            unlinked.voice.voiceStepUnlinked (input[i], input[i], ratio, fade, l, r);
            ASSERT_EQ (l, expected) << "unlinked, ratio " << ratio << " sample " << i;
            ASSERT_EQ (r, expected) << "unlinked, ratio " << ratio << " sample " << i;
        }
    }
}

TEST (SmartHarmonizerShifter, LinkedChannelsSpliceTogetherUnlinkedOnesApart)
{
    const int n = 20000;
    const auto left = AudioMeasure::sine (220.0, 44100.0, n, 0.5);
    const auto right = AudioMeasure::sine (311.0, 44100.0, n, 0.4, 1.0);
    const float ratio = 1.5f;

    ShifterRig linked (44100.0f), unlinked (44100.0f);
    const int fade = linked.sizes.shortCrossfadeLength;
    int linkedRightSplices = 0, unlinkedDifferentSpliceSamples = 0;

    for (int i = 0; i < n; ++i)
    {
        double l, r;
        linked.voice.voiceStepLinked (left[(size_t) i], right[(size_t) i], ratio, fade, l, r);
        unlinked.voice.voiceStepUnlinked (left[(size_t) i], right[(size_t) i], ratio, fade, l, r);

        linkedRightSplices += linked.voice.getRightReader().crossfadeCount == 1 ? 1 : 0;
        const bool leftSpliced = unlinked.voice.getLeftReader().crossfadeCount == 1;
        const bool rightSpliced = unlinked.voice.getRightReader().crossfadeCount == 1;
        unlinkedDifferentSpliceSamples += leftSpliced != rightSpliced ? 1 : 0;
    }

    // Linked: the right reader never moves on its own; both channels follow
    // the left reader's decisions.
    EXPECT_EQ (linkedRightSplices, 0);
    // The right reader stays at ringLength - 1, where it stood before the first sample, because in
    // the linked form it is never moved on its own.
    EXPECT_EQ (linked.voice.getRightReader().readPosition, (float) (linked.sizes.ringLength - 1));
    // More than 10 samples must start a crossfade on only one channel, which shows the unlinked
    // readers splice independently.
    EXPECT_GT (unlinkedDifferentSpliceSamples, 10);
}
