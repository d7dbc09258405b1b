#include "dsp/ScaleIntervals.h"

#include <array>
#include <cstddef>

namespace
{
struct ScaleNotes
{
    int count;
    std::array<int, 8> notes;
};

// Notes of each scale in semitones above the key note, ascending.
constexpr std::array<ScaleNotes, ScaleIntervals::numScales> scaleNotes { {
    { 7, { 0, 2, 4, 5, 7, 9, 11 } },        // Ionian (Major)
    { 7, { 0, 2, 3, 5, 7, 9, 10 } },        // Dorian
    { 7, { 0, 1, 3, 5, 7, 8, 10 } },        // Phrygian
    { 7, { 0, 2, 4, 6, 7, 9, 11 } },        // Lydian
    { 7, { 0, 2, 4, 5, 7, 9, 10 } },        // Mixolydian
    { 7, { 0, 2, 3, 5, 7, 8, 10 } },        // Aeolian (Minor)
    { 7, { 0, 1, 3, 5, 6, 8, 10 } },        // Locrian
    { 5, { 0, 2, 4, 7, 9 } },               // Pentatonic Major
    { 5, { 0, 3, 5, 7, 10 } },              // Pentatonic Minor
    { 6, { 0, 3, 5, 6, 7, 10 } },           // Blues
    { 7, { 0, 2, 3, 5, 7, 8, 11 } },        // Harmonic Minor
    { 7, { 0, 1, 3, 4, 6, 8, 10 } },        // Super Locrian
    { 7, { 0, 2, 4, 6, 7, 9, 10 } },        // Lydian Flat 7th
    { 7, { 0, 1, 4, 5, 7, 8, 10 } },        // Phrygian Major
    { 7, { 0, 2, 3, 5, 7, 9, 11 } },        // Ascending Melodic Minor, going up
    { 6, { 0, 2, 4, 6, 8, 10 } },           // Wholetone Scale
    { 8, { 0, 2, 3, 5, 6, 8, 9, 11 } },     // Dim Wholetone
    { 8, { 0, 1, 3, 4, 6, 7, 9, 10 } },     // Dim Halftone
} };

constexpr ScaleNotes melodicMinorDescending { 7, { 0, 2, 3, 5, 7, 8, 10 } };

// Base intervals by note choice ("-1Oct" .. "+1Oct"). The seven modes share
// the major row: their own notes only enter through the correction. A zero
// off the unison column is a choice of more steps than the scale has notes.
constexpr int firstOwnRowScale = 7;
constexpr std::array<std::array<int, ScaleIntervals::numNoteChoices>, 12> intervalRows { {
    { -12, -12, -10,  -8,  -7,  -5,  -3,  -1, 0,  2,  4,  5,  7,  9, 11, 12, 12 },  // modes 0..6
    { -12,   0,   0, -12, -10,  -8,  -5,  -3, 0,  2,  4,  7,  9, 12,  0,  0, 12 },  // 7
    { -12,   0,   0, -12,  -9,  -7,  -5,  -2, 0,  3,  5,  7, 10, 12,  0,  0, 12 },  // 8
    { -12,   0, -12,  -9,  -7,  -6,  -5,  -2, 0,  3,  5,  6,  7, 10, 12,  0, 12 },  // 9
    { -12, -12, -10,  -9,  -7,  -5,  -4,  -1, 0,  2,  3,  5,  7,  8, 11, 12, 12 },  // 10
    { -12, -12, -11,  -9,  -8,  -6,  -4,  -2, 0,  1,  3,  4,  6,  8, 10, 12, 12 },  // 11
    { -12, -12, -10,  -8,  -6,  -5,  -3,  -2, 0,  2,  4,  6,  7,  9, 10, 12, 12 },  // 12
    { -12, -12, -11,  -8,  -7,  -5,  -4,  -2, 0,  1,  4,  5,  7,  8, 10, 12, 12 },  // 13
    { -12, -12, -10,  -9,  -7,  -5,  -4,  -2, 0,  2,  3,  5,  7,  9, 11, 12, 12 },  // 14
    { -12,   0, -12, -10,  -8,  -6,  -4,  -2, 0,  2,  4,  6,  8, 10, 12,  0, 12 },  // 15
    { -12, -10,  -9,  -7,  -6,  -4,  -3,  -1, 0,  2,  3,  5,  6,  8,  9, 11, 12 },  // 16
    { -12, -11,  -9,  -8,  -6,  -5,  -3,  -2, 0,  1,  3,  4,  6,  7,  9, 10, 12 },  // 17
} };

// Cells whose corrections were chosen by ear rather than by the anchor rule.
struct CorrectionException
{
    int scale, baseInterval, relativePitchClass, correction;
};

constexpr CorrectionException correctionExceptions[] = {
    { 7, -10, 10, 0 }, { 7, 2, 3, 0 },
    { 9, -7, 2, -1 }, { 9, -6, 2, -1 }, { 9, 5, 2, -1 }, { 9, 6, 2, -1 },
    { 9, -5, 8, 2 }, { 9, 7, 8, 2 },
    { 9, -2, 8, 0 }, { 9, 10, 8, 0 },
    { 10, -10, 9, 0 }, { 10, -7, 9, 0 }, { 10, 2, 9, 0 }, { 10, 5, 9, 0 },
    { 10, -1, 10, -1 }, { 10, 11, 10, -1 },
    { 13, -11, 2, 1 }, { 13, 1, 2, 1 },
    { 13, -7, 2, 0 }, { 13, -2, 2, 0 }, { 13, 5, 2, 0 }, { 13, 10, 2, 0 },
};

// The ascending melodic minor uses different notes up and down, so its
// corrections are a table by base interval and pitch class above the key.
struct MelodicMinorRow
{
    int baseInterval;
    std::array<int, 12> corrections;
};

constexpr MelodicMinorRow melodicMinorCorrections[] = {
    { -10, { 0, -1, -1,  0,  0,  0,  0, -1,  0,  0,  0, -1 } },
    {  -9, { 0,  0,  0,  1,  1,  0,  0,  0,  1,  0,  1,  0 } },
    {  -7, { 0,  0,  0,  0,  0,  0,  0,  0,  1,  0,  1, -1 } },
    {  -5, { 0,  0, -1,  0,  0,  0,  0,  0,  0, -1,  0, -1 } },
    {  -4, { 0,  0,  0,  1,  1,  1,  1,  0,  1, -1,  1, -1 } },
    {  -2, { 0,  0,  0,  1,  1,  0,  0,  0,  1, -1,  0, -1 } },
    {   2, { 0,  0, -1,  0,  0,  0,  0,  0,  0,  0,  0, -1 } },
    {   3, { 0,  0,  0,  1,  1,  1,  1,  1,  1,  0,  1,  0 } },
    {   5, { 0,  0,  0,  1,  1,  1,  1,  0,  1,  0,  1, -1 } },
    {   7, { 0,  0,  0,  1,  1,  0,  0,  0,  0, -1,  0, -1 } },
    {   9, { 0,  0,  0,  0,  0,  0,  0, -1,  1, -1,  1, -1 } },
    {  11, { 0,  0, -1,  0,  0, -1, -1, -1,  1, -1,  0, -1 } },
};

bool isValidScale (int scale) noexcept { return scale >= 0 && scale < ScaleIntervals::numScales; }

const std::array<int, ScaleIntervals::numNoteChoices>& intervalRowFor (int scale) noexcept
{
    return intervalRows[(size_t) (scale < firstOwnRowScale ? 0 : scale - firstOwnRowScale + 1)];
}

int wrapPitchClass (int value) noexcept { return ((value % 12) + 12) % 12; }

int floorDivide (int value, int divisor) noexcept
{
    return value >= 0 ? value / divisor : -((-value + divisor - 1) / divisor);
}

// Number of scale steps (choice - unison) that gives a base interval in a
// scale, or 0 when the interval is not one of the scale's choices.
int stepsForInterval (int baseInterval, int scale) noexcept
{
    const auto& row = intervalRowFor (scale);
    for (int choice = 0; choice < ScaleIntervals::numNoteChoices; ++choice)
        if (row[(size_t) choice] == baseInterval)
            return choice - ScaleIntervals::unisonChoice;
    return 0;
}

// Where an off-scale note is equally far from its two neighbours, the modes
// lean against the direction of the harmony, the pentatonics with it, and the
// other scales upwards.
bool tieTakesUpperNeighbour (int scale, int steps) noexcept
{
    if (scale < firstOwnRowScale)
        return steps < 0;
    if (scale == 7 || scale == 8)
        return steps > 0;
    return true;
}

int correctionByAnchorRule (int baseInterval, int scale, int relative) noexcept
{
    const int steps = stepsForInterval (baseInterval, scale);
    if (steps == 0)
        return 0;

    const auto& s = scaleNotes[(size_t) scale];

    // Anchor: the index (possibly s.count, the key note an octave up) of the
    // scale note the input is treated as.
    int lower = 0;
    while (lower + 1 < s.count && s.notes[(size_t) lower + 1] <= relative)
        ++lower;

    int anchorIndex = lower;
    if (s.notes[(size_t) lower] != relative)
    {
        const int upperNote = lower + 1 < s.count ? s.notes[(size_t) lower + 1] : 12;
        const int distanceDown = relative - s.notes[(size_t) lower];
        const int distanceUp = upperNote - relative;

        if (distanceUp < distanceDown || (distanceUp == distanceDown && tieTakesUpperNeighbour (scale, steps)))
            anchorIndex = lower + 1;
    }

    const auto noteAt = [&s] (int index)
    {
        const int octave = floorDivide (index, s.count);
        return s.notes[(size_t) (index - octave * s.count)] + 12 * octave;
    };

    const int corrected = noteAt (anchorIndex + steps) - noteAt (anchorIndex);
    return corrected - baseInterval;
}
} // namespace

int ScaleIntervals::getScaleNotes (int scale, bool descending, int (&notes)[8]) noexcept
{
    if (! isValidScale (scale))
        return 0;

    const auto& s = (descending && scale == ascendingMelodicMinor) ? melodicMinorDescending
                                                                   : scaleNotes[(size_t) scale];
    for (int i = 0; i < s.count; ++i)
        notes[i] = s.notes[(size_t) i];
    return s.count;
}

int getHarmonyInterval (int noteIndex, int scale) noexcept
{
    if (! isValidScale (scale) || noteIndex < 0 || noteIndex >= ScaleIntervals::numNoteChoices)
        return 0;

    return intervalRowFor (scale)[(size_t) noteIndex];
}

int getScaleCorrection (int baseInterval, int key, int scale, int pitchClass) noexcept
{
    if (! isValidScale (scale) || baseInterval == 0 || baseInterval == 12 || baseInterval == -12)
        return 0;

    const int relative = wrapPitchClass (pitchClass - key);

    if (scale == ScaleIntervals::ascendingMelodicMinor)
    {
        for (const auto& row : melodicMinorCorrections)
            if (row.baseInterval == baseInterval)
                return row.corrections[(size_t) relative];
        return 0;
    }

    for (const auto& cell : correctionExceptions)
        if (cell.scale == scale && cell.baseInterval == baseInterval && cell.relativePitchClass == relative)
            return cell.correction;

    return correctionByAnchorRule (baseInterval, scale, relative);
}
