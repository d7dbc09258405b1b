#pragma once

/** The harmony interval tables: base intervals by scale and note choice, the
    notes of each scale, and the correction that keeps a harmony note in the
    key and scale for the pitch class being sung.

    Keys and pitch classes are 0..11 with 0 = C; scales 0..17 and note choices
    0..16 (8 = unison) follow the order of the scale and harmony-note choice
    lists. */
namespace ScaleIntervals
{
    constexpr int numScales = 18;
    constexpr int numNoteChoices = 17;
    constexpr int unisonChoice = 8;
    constexpr int ascendingMelodicMinor = 14;

    /** Notes of a scale in semitones above the key note, ascending. For the
        ascending melodic minor, `descending` picks the notes used going down.
        Returns the number of notes (0 for an unknown scale) and fills up to 8
        entries of `notes`. */
    int getScaleNotes (int scale, bool descending, int (&notes)[8]) noexcept;
}

/** Base interval in semitones of a note choice in a scale; 0 for indices
    outside the tables. */
int getHarmonyInterval (int noteIndex, int scale) noexcept;

/** Semitones (-3..+3) to add to a base interval so the harmony of pitch class
    `pitchClass` stays in `key` and `scale`. Depends only on the scale, the
    base interval and the pitch class relative to the key. */
int getScaleCorrection (int baseInterval, int key, int scale, int pitchClass) noexcept;
