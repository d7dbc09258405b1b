/*
 * Checks the free functions that turn a note choice and scale into a base interval
 * (getHarmonyInterval) and a correction that keeps the harmony note in key (getScaleCorrection).
 * It also checks ScaleIntervals::getScaleNotes, which fills an array with a scale's pitch classes
 * and returns how many there are. correctedInterval adds the correction to the base, the way the
 * harmonizer is expected to. The tests pin down hand-picked cases, sweep every scale, choice, key
 * and pitch class for range and direction limits, and check out-of-range indices and scales with
 * fixed intervals.
 */
#include <gtest/gtest.h>

#include "dsp/ScaleIntervals.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>

namespace
{
enum Note { C, Cs, D, Ds, E, F, Fs, G, Gs, A, As, B };
// Only the scale indices these tests name. The full count comes from ScaleIntervals::numScales.
enum Scale { ionian = 0, aeolian = 5, pentatonicMajor = 7, blues = 9, lydianFlat7 = 12, melodicMinor = 14,
             wholetone = 15, dimWholetone = 16, dimHalftone = 17 };
// Choice indices for the octaves and a few intervals. Choices 0 and 16 are the octave below and
// above.
enum Choice { minusOctave = 0, minus3rd = 6, plus3rd = 10, plus6th = 13, plusOctave = 16 };

// The final interval is the base plus the correction, which also depends on the sung pitch class
// relative to the key.
int correctedInterval (int choice, int key, int scale, int pitchClass)
{
    const int base = getHarmonyInterval (choice, scale);
    return base + getScaleCorrection (base, key, scale, pitchClass);
}

// Returns -1, 0 or 1.
int sign (int v) { return (v > 0) - (v < 0); }
} // namespace

TEST (ScaleIntervals, HarmonyNotesStayInKeyForSungNotes)
{
    struct Case { int key, scale, choice, input, expected; };
    const Case cases[] = {
        { C, ionian, plus3rd, C, 4 },      // E
        { C, ionian, plus3rd, D, 3 },      // F
        { C, ionian, plus3rd, E, 3 },      // G
        { C, ionian, plus3rd, B, 3 },      // D
        { C, ionian, plus3rd, Fs, 4 },     // off the scale: moves like F, to A#
        { A, aeolian, plus3rd, A, 3 },     // C
        { C, ionian, minus3rd, Ds, -4 },   // anchor E, down to B
        { C, pentatonicMajor, plus3rd, D, 5 },
        { C, blues, plus3rd, D, 4 },       // a cell chosen by ear
        { G, ionian, plus3rd, B, 3 },      // same as E in C
        { C, ionian, plusOctave, Fs, 12 },
        { C, ionian, minusOctave, Cs, -12 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (correctedInterval (c.choice, c.key, c.scale, c.input), c.expected)
            << "key " << c.key << " scale " << c.scale << " choice " << c.choice << " input " << c.input;
}

TEST (ScaleIntervals, CorrectedIntervalsStayWithinAnOctaveAndKeepTheirDirection)
{
    // A sweep of every combination. The correction never exceeds 3 semitones, the result stays
    // within an octave, and the sign of the base is kept, so a unison base stays unison.
    for (int scale = 0; scale < ScaleIntervals::numScales; ++scale)
        for (int choice = 0; choice < ScaleIntervals::numNoteChoices; ++choice)
            for (int key = 0; key < 12; ++key)
                for (int pitchClass = 0; pitchClass < 12; ++pitchClass)
                {
                    const int base = getHarmonyInterval (choice, scale);
                    const int correction = getScaleCorrection (base, key, scale, pitchClass);
                    const int corrected = base + correction;
                    ASSERT_LE (std::abs (correction), 3);
                    ASSERT_LE (std::abs (corrected), 12);
                    ASSERT_EQ (sign (corrected), sign (base))
                        << "scale " << scale << " choice " << choice << " key " << key << " pc " << pitchClass;
                }
}

// Moving key and pitch class together by the same amount, mod 12, leaves the correction unchanged,
// so only (pitchClass - key) mod 12 matters.
TEST (ScaleIntervals, CorrectionDependsOnlyOnPitchClassRelativeToKey)
{
    for (int scale = 0; scale < ScaleIntervals::numScales; ++scale)
        for (int choice = 0; choice < ScaleIntervals::numNoteChoices; ++choice)
            for (int relative = 0; relative < 12; ++relative)
            {
                const int base = getHarmonyInterval (choice, scale);
                const int inC = getScaleCorrection (base, C, scale, relative);
                for (int key = 1; key < 12; ++key)
                    ASSERT_EQ (getScaleCorrection (base, key, scale, (key + relative) % 12), inC);
            }
}

TEST (ScaleIntervals, ScaleNotesSungOverTheKeyGetScaleNotesBack)
{
    // A scale note sung gives a scale note back. The melodic minor uses other
    // notes going down and has its own table.
    for (int scale = 0; scale < ScaleIntervals::numScales; ++scale)
    {
        if (scale == melodicMinor)
            continue;

        // Room for up to 8 notes. count is how many getScaleNotes filled.
        int notes[8] = {};
        const int count = ScaleIntervals::getScaleNotes (scale, false, notes);
        // Wraps any integer into 0 to 11. For example, -3 gives ((-3 % 12) + 12) % 12 = 9.
        const auto inScale = [&] (int pc) { return std::find (notes, notes + count, ((pc % 12) + 12) % 12) != notes + count; };

        for (int choice = 0; choice < ScaleIntervals::numNoteChoices; ++choice)
            for (int i = 0; i < count; ++i)
            {
                const int harmony = notes[i] + correctedInterval (choice, C, scale, notes[i]);
                EXPECT_TRUE (inScale (harmony)) << "scale " << scale << " choice " << choice << " note " << notes[i];
            }
    }
}

TEST (ScaleIntervals, IntervalTableCountsScaleStepsFromTheKeyNote)
{
    for (int scale = 0; scale < ScaleIntervals::numScales; ++scale)
    {
        // The modes count the steps of the major scale.
        const int stepScale = scale < 7 ? ionian : scale;
        int up[8] = {}, down[8] = {};
        const int count = ScaleIntervals::getScaleNotes (stepScale, false, up);
        ASSERT_EQ (ScaleIntervals::getScaleNotes (stepScale, true, down), count);

        // The first and last choices, the octaves, are checked separately below. steps counts
        // scale steps from ScaleIntervals::unisonChoice.
        for (int choice = 1; choice < ScaleIntervals::numNoteChoices - 1; ++choice)
        {
            const int steps = choice - ScaleIntervals::unisonChoice;
            int expected = 0;
            // Going up, step k is up[k], and a full count of steps is 12. Going down, step -k is
            // down[count - k] - 12, and a full count is -12. For example, with count 7 and steps
            // -2, the result is down[5] - 12. Steps beyond count give 0.
            if (steps > 0 && steps <= count)
                expected = steps == count ? 12 : up[steps];
            else if (steps < 0 && -steps <= count)
                expected = -steps == count ? -12 : down[count + steps] - 12;

            EXPECT_EQ (getHarmonyInterval (choice, scale), expected) << "scale " << scale << " choice " << choice;
        }
        EXPECT_EQ (getHarmonyInterval (0, scale), -12);
        EXPECT_EQ (getHarmonyInterval (16, scale), 12);
    }

    // Spot checks of single table cells.
    EXPECT_EQ (getHarmonyInterval (plus6th, lydianFlat7), 9);
    EXPECT_EQ (getHarmonyInterval (minus3rd, melodicMinor), -4);
}

TEST (ScaleIntervals, IndicesOutsideTheTablesGiveUnison)
{
    struct Case { int choice, scale; };
    // Any choice or scale outside the tables gives a base of 0.
    for (const auto& c : { Case { -1, 0 }, Case { 17, 0 }, Case { 8, -1 }, Case { 10, 18 }, Case { 100, 100 } })
        EXPECT_EQ (getHarmonyInterval (c.choice, c.scale), 0);

    for (int scale : { -1, 18, 1000 })
        for (int pc = 0; pc < 12; ++pc)
            EXPECT_EQ (getScaleCorrection (4, C, scale, pc), 0);
}

TEST (ScaleIntervals, SymmetricScalesKeepTheirBaseIntervals)
{
    struct Case { int scale; int bases[6]; };
    // Each listed base gets no correction at any pitch class.
    const Case cases[] = {
        { wholetone, { 2, 4, 6, 8, 10, -2 } },
        { dimWholetone, { 3, 6, 9, -3, -6, -9 } },
        { dimHalftone, { 3, 6, 9, -3, -6, -9 } },
    };
    for (const auto& c : cases)
        for (int base : c.bases)
            for (int pc = 0; pc < 12; ++pc)
                EXPECT_EQ (getScaleCorrection (base, C, c.scale, pc), 0) << c.scale << " " << base << " " << pc;

    // In the whole-tone scale, every choice's base is left uncorrected in key D too.
    for (int choice = 0; choice < ScaleIntervals::numNoteChoices; ++choice)
        for (int pc = 0; pc < 12; ++pc)
            EXPECT_EQ (getScaleCorrection (getHarmonyInterval (choice, wholetone), D, wholetone, pc), 0);
}

TEST (ScaleIntervals, AscendingMelodicMinorFollowsItsOwnTable)
{
    struct Case { int base, relative, correction; };
    const Case cases[] = {
        { -10, 1, -1 }, { -10, 3, 0 }, { -9, 3, 1 }, { -7, 11, -1 }, { -4, 9, -1 }, { -4, 10, 1 },
        { 3, 7, 1 }, { 3, 9, 0 }, { 9, 8, 1 }, { 11, 2, -1 }, { 11, 10, 0 }, { 4, 3, 0 },
    };
    // The key is E, so each relative pitch class is shifted by 4 before the call. For example,
    // relative 9 becomes pitch class 1.
    for (const auto& c : cases)
        EXPECT_EQ (getScaleCorrection (c.base, E, melodicMinor, (E + c.relative) % 12), c.correction)
            << c.base << " at " << c.relative;
}

TEST (ScaleIntervals, CellsChosenByEarOverrideTheAnchorRule)
{
    struct Case { int scale, base, relative, correction; };
    // Scales 7, 9, 10 and 13, all in C, where these cells hold values set by hand rather than ones
    // produced by the anchor rule.
    const Case cases[] = {
        { 7, -10, 10, 0 }, { 7, 2, 3, 0 }, { 9, -6, 2, -1 }, { 9, 7, 8, 2 }, { 9, 10, 8, 0 },
        { 10, -7, 9, 0 }, { 10, 11, 10, -1 }, { 13, -11, 2, 1 }, { 13, 10, 2, 0 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (getScaleCorrection (c.base, C, c.scale, c.relative), c.correction)
            << c.scale << " " << c.base << " " << c.relative;
}
