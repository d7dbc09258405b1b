#pragma once

#include <juce_core/juce_core.h>

/** The value-to-text and text-to-value building blocks of the filmstrip knob
    family: number formats, the logarithmic frequency taper, the number reader
    for typed text, and the lookup tables with their one bounds check. */
namespace Zorvan::KnobText
{
enum class Table
{
    semitones50,   ///< "-36", then "-24" up to "+24"
    semitones49,   ///< "-24" up to "+24"
    syncDivisions, ///< "8/1" down to "1/32T"
    keyNames       ///< "C" up to "B"
};

int tableSize (Table);

/** The entry at position rounded to the nearest index (halves to even); an
    empty text when that index lies outside the table or position is not a
    number. */
juce::String tableEntry (Table, double position);

/** Shortest form with at most six significant digits ("5", "7.5", "0.01"). */
juce::String general (double);
/** Fixed notation with exactly two digits after the point. */
juce::String twoDecimals (double);

/** The number at the start of typed text: leading blanks, the slider's suffix
    at the end, and leading plus signs with the blanks after them are dropped;
    the longest run of digits, points, commas and minus signs is read, and no
    number reads as 0. Units typed after the number end the run. */
double readTypedNumber (const juce::String& text, const juce::String& suffix);

/** Frequency for a knob position x (0 to 1): low at 0, a tenth of the span at
    0.5, high at 1. */
double logTaper (double x, double low, double high);

/** The position of a frequency on that taper; 0 for frequencies whose
    position has no logarithm. The caller clamps. */
double inverseLogTaper (double frequency, double low, double high);
} // namespace Zorvan::KnobText
