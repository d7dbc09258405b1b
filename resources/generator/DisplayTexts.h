#pragma once

#include <array>

// The names the artwork prints, in frame order. They repeat the product's
// choice lists because the artwork is generated before, and apart from, the
// plug-in code that holds them.
namespace Artwork::DisplayTexts
{
inline constexpr std::array<const char*, 12> keyNames {
    "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"
};

inline constexpr std::array<const char*, 18> scaleNames {
    "Ionian (Major)", "Dorian", "Phrygian", "Lydian", "Mixolydian", "Aeolian (Minor)",
    "Locrian", "Pentatonic Major", "Pentatonic Minor", "Blues", "Harmonic Minor",
    "Super Locrian", "Lydian Flat 7th", "Phrygian Major", "Ascending Melodic Minor",
    "Wholetone Scale", "Dim Wholetone", "Dim Halftone"
};

// Interval 0 is an octave down, 8 unison, 16 an octave up.
inline constexpr std::array<const char*, 17> intervalNames {
    "-1Oct", "-8th", "-7th", "-6th", "-5th", "-4th", "-3rd", "-2nd", "Unison",
    "+2nd", "+3rd", "+4th", "+5th", "+6th", "+7th", "+8th", "+1Oct"
};
} // namespace Artwork::DisplayTexts
