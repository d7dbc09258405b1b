/*
 * Checks a pitch tracker that takes one sample per call and writes two frequency ratios for two
 * harmony voices, corrected to a key and scale. The anonymous helpers turn semitones into ratios
 * and MIDI notes into hertz, and feed whole buffers through the tracker. Every test first calls
 * prepare, then reset, then setIntervals, and only then sends samples. The tests cover the sizes
 * derived from the sample rate, rates that are refused, when detection runs, the thirds chosen in
 * C major, stereo, holding through silence and NaN, and the reference frequency.
 */
#include <gtest/gtest.h>

#include "dsp/HarmonyPitchTracker.h"
#include "support/AudioMeasure.h"

#include <cmath>
#include <vector>

namespace
{
// Pitch classes numbered from C = 0 to B = 11, so a value is also its semitone distance above C.
// It serves as the key argument and in MIDI arithmetic such as 12 * (octave + 1) + note.
enum Note { C, Cs, D, Ds, E, F, Fs, G, Gs, A, As, B };
// Scale index 0, passed as the tracker's scale argument.
constexpr int ionian = 0;

// Equal-tempered ratio 2^(s/12): 3 gives about 1.18921, -12 gives 0.5, 12 gives 2. The tracker's
// outputs are compared to this with float equality, so they are expected to match this formula.
float ratioFor (int semitones) { return std::pow (2.0f, (float) semitones / 12.0f); }

double frequencyOf (int midiNote) { return 440.0 * std::pow (2.0, (midiNote - 69) / 12.0); }

// Both fields start at zero, so a buffer that never reaches the tracker returns 0 and 0.
struct Ratios { float voice1 = 0.0f, voice2 = 0.0f; };

// Runs every sample through trackMono and keeps only the ratios written by the last call. An empty
// input returns the zero defaults.
Ratios trackMono (HarmonyPitchTracker& tracker, const std::vector<float>& input, int key, int scale)
{
    Ratios r;
    for (float x : input)
        tracker.trackMono (x, key, scale, r.voice1, r.voice2);
    return r;
}

// The order here is prepare, then reset, then setIntervals. Intervals are in semitones.
void prepareAndReset (HarmonyPitchTracker& tracker, float rate, int interval1, int interval2)
{
    tracker.prepare (rate);
    tracker.reset();
    tracker.setIntervals (interval1, interval2);
}
} // namespace

TEST (HarmonyPitchTracker, PreparationSizesFollowTheRate)
{
    // decimatedRate is rate / decimation in every row, for example 44100 / 8 = 5512.5 and 32000 /
    // 5 = 6400. Rates that share a decimated rate share a window size.
    struct Case { float rate; int decimation; float decimatedRate; int windowSize; };
    const Case cases[] = {
        { 8000.0f, 1, 8000.0f, 280 },
        { 32000.0f, 5, 6400.0f, 224 },
        { 44100.0f, 8, 5512.5f, 194 },
        { 48000.0f, 8, 6000.0f, 210 },
        { 88200.0f, 16, 5512.5f, 194 },
        { 96000.0f, 16, 6000.0f, 210 },
        { 176400.0f, 32, 5512.5f, 194 },
        { 192000.0f, 32, 6000.0f, 210 },
    };

    for (const auto& c : cases)
    {
        HarmonyPitchTracker tracker;
        tracker.prepare (c.rate);
        ASSERT_TRUE (tracker.isPrepared()) << c.rate;
        EXPECT_EQ (tracker.getDecimation(), c.decimation) << c.rate;
        EXPECT_FLOAT_EQ (tracker.getDecimatedRate(), c.decimatedRate) << c.rate;
        EXPECT_EQ (tracker.getWindowSize(), c.windowSize) << c.rate;
        // At every rate the restart index and the fill index both sit one hop (4) below the window
        // size right after prepare.
        EXPECT_EQ (tracker.getRestartIndex(), c.windowSize - 4) << c.rate;
        EXPECT_EQ (tracker.getFillIndex(), c.windowSize - 4) << c.rate;
        EXPECT_EQ (tracker.getHopSize(), 4) << c.rate;
    }
}

TEST (HarmonyPitchTracker, RepreparedTrackerFollowsEachNewRate)
{
    // One tracker taken through rates in turn, as a host changing its rate
    // would, including a repeat of the same rate.
    HarmonyPitchTracker tracker;
    for (float rate : { 48000.0f, 44100.0f, 44100.0f, 96000.0f, 32000.0f, 48000.0f })
    {
        prepareAndReset (tracker, rate, 4, 4);
        // Each new rate resizes the window to the size windowSizeFor gives, also when the same
        // rate repeats.
        EXPECT_EQ (tracker.getWindowSize(), HarmonyPitchTracker::windowSizeFor (rate));
        const auto tone = AudioMeasure::sungTone (frequencyOf (62), rate, (int) (0.2 * rate), 0.3);   // D
        // D sung in C major with a base of +4 is corrected to +3, which is F.
        EXPECT_FLOAT_EQ (trackMono (tracker, tone, C, ionian).voice1, ratioFor (3)) << rate;
    }
}

TEST (HarmonyPitchTracker, RefusedRatesLeaveItUnpreparedPlayingBaseIntervals)
{
    // Zero, negative, below 8000 Hz, NaN and infinity are all refused. Preparing at 44100 first
    // shows that a refused rate also undoes an earlier valid preparation.
    for (float rate : { 0.0f, -44100.0f, 7999.0f, std::nanf (""), INFINITY })
    {
        HarmonyPitchTracker tracker;
        tracker.prepare (44100.0f);
        tracker.prepare (rate);
        EXPECT_FALSE (tracker.isPrepared()) << rate;

        tracker.reset();
        tracker.setIntervals (7, -5);
        // Without preparation no correction happens, so the ratios equal the plain base intervals,
        // and exact equality is expected.
        const auto r = trackMono (tracker, AudioMeasure::sungTone (220.0, 44100.0, 4410), C, ionian);
        EXPECT_EQ (r.voice1, ratioFor (7));
        EXPECT_EQ (r.voice2, ratioFor (-5));
    }
}

TEST (HarmonyPitchTracker, SampleAfterResetPlaysUncorrectedBaseIntervals)
{
    struct Case { int interval; float ratio; };
    // 1.18921 is ratioFor(3) to five decimal places.
    for (const auto& c : { Case { 3, 1.18921f }, Case { -12, 0.5f }, Case { 12, 2.0f }, Case { 0, 1.0f } })
    {
        HarmonyPitchTracker tracker;
        prepareAndReset (tracker, 44100.0f, c.interval, c.interval);
        float r1 = 0.0f, r2 = 0.0f;
        // No detection has run yet, so the very first sample after reset already gets the
        // uncorrected base ratio on both voices.
        tracker.trackMono (0.0, C, ionian, r1, r2);
        EXPECT_NEAR (r1, c.ratio, 1e-5f);
        EXPECT_EQ (r1, r2);
    }
}

// Only every decimation-th input sample is stored, starting with the first. Detection runs when
// the fill index reaches the window end, and the fill index then falls back to the restart index.
TEST (HarmonyPitchTracker, DetectionsRunFromTheFourthStoredSampleThenEveryFourth)
{
    for (float rate : { 44100.0f, 48000.0f, 32000.0f })
    {
        HarmonyPitchTracker tracker;
        prepareAndReset (tracker, rate, 4, 4);
        const int decimation = tracker.getDecimation();
        const int restart = tracker.getRestartIndex();
        float r1, r2;

        tracker.trackMono (0.0, C, ionian, r1, r2);
        EXPECT_EQ (tracker.getFillIndex(), restart + 1) << "the first sample after a reset is taken";

        // At 44100 Hz (decimation 8), samples 0, 8, 16 and 24 are stored. The fourth one completes
        // the hop, so detection happens on sample 3 * 8 + 1 = 25.
        for (int i = 1; i < 3 * decimation + 1; ++i)
            tracker.trackMono (0.0, C, ionian, r1, r2);
        EXPECT_EQ (tracker.getFillIndex(), restart) << "first detection at sample " << 3 * decimation + 1;

        // 31 more samples store three (at 32, 40 and 48). Sample 56 is the fourth, so it triggers
        // the next detection.
        for (int i = 0; i < 4 * decimation - 1; ++i)
            tracker.trackMono (0.0, C, ionian, r1, r2);
        EXPECT_EQ (tracker.getFillIndex(), restart + 3);
        tracker.trackMono (0.0, C, ionian, r1, r2);
        EXPECT_EQ (tracker.getFillIndex(), restart);
    }
}

TEST (HarmonyPitchTracker, SungNotesGetScaleCorrectedThirdsInCMajor)
{
    // Third above and third below a note of C major, by the note sung.
    struct Case { int note; int thirdUp; int thirdDown; };
    const Case cases[] = {
        { C, 4, -3 }, { D, 3, -3 }, { E, 3, -4 }, { F, 4, -3 }, { G, 4, -3 }, { A, 3, -4 }, { B, 3, -4 },
        { Fs, 4, -3 },   // off the scale: handled like F going up, like G going down
    };

    for (float rate : { 44100.0f, 48000.0f })
        for (int octave : { 2, 3, 4, 5 })
            for (const auto& c : cases)
            {
                HarmonyPitchTracker tracker;
                prepareAndReset (tracker, rate, 4, -3);
                // For example, octave 4 and A give 12 * 5 + 9 = 69. Octaves 2 to 5 cover MIDI
                // notes 36 to 83.
                const int midi = 12 * (octave + 1) + c.note;
                const auto tone = AudioMeasure::sungTone (frequencyOf (midi), rate, (int) (0.25 * rate), 0.3, 8, 20.0, 5.5);
                const auto r = trackMono (tracker, tone, C, ionian);
                EXPECT_FLOAT_EQ (r.voice1, ratioFor (c.thirdUp)) << "midi " << midi << " at " << rate;
                EXPECT_FLOAT_EQ (r.voice2, ratioFor (c.thirdDown)) << "midi " << midi << " at " << rate;
            }
}

// Both intervals are +4, yet voice1 follows the left channel (D gives +3) and voice2 follows the
// right channel (C gives +4).
TEST (HarmonyPitchTracker, StereoVoicesFollowTheirOwnChannels)
{
    HarmonyPitchTracker tracker;
    prepareAndReset (tracker, 44100.0f, 4, 4);
    const auto left = AudioMeasure::sungTone (frequencyOf (62), 44100.0, 11025, 0.3);    // D
    const auto right = AudioMeasure::sungTone (frequencyOf (60), 44100.0, 11025, 0.3);   // C

    float r1 = 0.0f, r2 = 0.0f;
    for (size_t i = 0; i < left.size(); ++i)
        tracker.trackStereo (left[i], right[i], C, ionian, r1, r2);
    EXPECT_FLOAT_EQ (r1, ratioFor (3));
    EXPECT_FLOAT_EQ (r2, ratioFor (4));
}

TEST (HarmonyPitchTracker, RatiosHoldThroughSilenceAndRecoverAfterNonFiniteInput)
{
    HarmonyPitchTracker tracker;
    prepareAndReset (tracker, 44100.0f, 4, 4);
    auto r = trackMono (tracker, AudioMeasure::sungTone (frequencyOf (64), 44100.0, 11025, 0.3), C, ionian);   // E
    ASSERT_FLOAT_EQ (r.voice1, ratioFor (3));

    // One second of silence. No pitch is detected, and the ratio stays at the last corrected
    // value.
    r = trackMono (tracker, std::vector<float> (44100, 0.0f), C, ionian);
    EXPECT_FLOAT_EQ (r.voice1, ratioFor (3)) << "no pitch keeps the last ratio";
    r = trackMono (tracker, AudioMeasure::noise (44100, 0.3), C, ionian);
    // On noise the only expectation is a positive ratio; no particular interval is required.
    EXPECT_GT (r.voice1, 0.0f);

    // A block of NaN with one infinity, followed by a C tone, which must again give +4.
    std::vector<float> broken (64, std::nanf (""));
    broken[10] = INFINITY;
    trackMono (tracker, broken, C, ionian);
    r = trackMono (tracker, AudioMeasure::sungTone (frequencyOf (60), 44100.0, 11025, 0.3), C, ionian);   // C
    EXPECT_FLOAT_EQ (r.voice1, ratioFor (4)) << "tracking resumes after a NaN";
}

TEST (HarmonyPitchTracker, ReferenceFrequencyIsClampedAndNamesThePitchClasses)
{
    struct Clamp { float in, stored; };
    // The stored reference is clamped to the range 400 to 480 Hz, and NaN falls back to 400.
    for (const auto& c : { Clamp { 390.0f, 400.0f }, Clamp { 500.0f, 480.0f }, Clamp { 432.0f, 432.0f },
                           Clamp { std::nanf (""), 400.0f } })
    {
        HarmonyPitchTracker tracker;
        tracker.setReferenceFrequency (c.in);
        EXPECT_EQ (tracker.getReferenceFrequency(), c.stored);
    }

    struct Case { float reference, frequency; int pitchClass; };
    const Case cases[] = {
        { 440.0f, 440.0f, A }, { 415.0f, 440.0f, As }, { 440.0f, 261.63f, C }, { 440.0f, 65.41f, C },
        { 440.0f, 987.77f, B }, { 480.0f, 440.0f, G },
    };
    for (const auto& c : cases)
    {
        HarmonyPitchTracker tracker;
        tracker.setReferenceFrequency (c.reference);
        EXPECT_EQ (tracker.pitchClassOf (c.frequency), c.pitchClass) << c.frequency << " against " << c.reference;
    }
}

TEST (HarmonyPitchTracker, ReferenceShiftChangesTheCorrection)
{
    // A 440 Hz tone reads as A against a 440 Hz reference and as A# against
    // 415 Hz. In F major a third above A is C (+3), above A# (B flat) it is D (+4).
    for (float reference : { 440.0f, 415.0f })
    {
        HarmonyPitchTracker tracker;
        prepareAndReset (tracker, 48000.0f, 4, 4);
        tracker.setReferenceFrequency (reference);
        const auto r = trackMono (tracker, AudioMeasure::sungTone (440.0, 48000.0, 12000, 0.3), F, ionian);
        EXPECT_FLOAT_EQ (r.voice1, ratioFor (reference == 440.0f ? 3 : 4)) << reference;
    }
}
