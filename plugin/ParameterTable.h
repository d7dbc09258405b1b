#pragma once

#include <juce_core/juce_core.h>

#include <array>

/** The 18 automatable parameters in the one order that the processor, the
    engine and the editor share. Everything about a parameter that the plug-in
    is defined by (name, kind, default, choices) lives in this table; creation
    of the parameter objects, their records, the stored documents and the
    host's description are all driven from it. */
namespace ParameterTable
{
constexpr int numParameters = 18;

enum class Kind
{
    toggle,  // a switch, on at 0.5 and above
    choice,  // one of a list of texts, stored by index
    number   // a float from 0 to 1
};

struct Entry
{
    const char* name;
    Kind kind;
    /** The plain default: 1 or 0 for a switch, the index for a choice, the
        value for a number. */
    float defaultValue;
    /** The choice texts (choices only), in index order. */
    const char* const* choiceTexts;
    int numChoices;
};

// One copy of each text list for the whole program (inline), so every
// translation unit sees the same table.
namespace detail
{
    inline constexpr const char* keyTexts[] = { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };

    inline constexpr const char* scaleTexts[] = {
        "Ionian (Major)", "Dorian", "Phrygian", "Lydian", "Mixolydian", "Aeolian (Minor)", "Locrian",
        "Pentatonic Major", "Pentatonic Minor", "Blues", "Harmonic Minor", "Super Locrian",
        "Lydian Flat 7th", "Phrygian Major", "Ascending Melodic Minor", "Wholetone Scale",
        "Dim Wholetone", "Dim Halftone"
    };

    inline constexpr const char* noteTexts[] = {
        "-1Oct", "-8th", "-7th", "-6th", "-5th", "-4th", "-3rd", "-2nd", "Unison",
        "+2nd", "+3rd", "+4th", "+5th", "+6th", "+7th", "+8th", "+1Oct"
    };

    constexpr Entry toggle (const char* name, bool on) { return { name, Kind::toggle, on ? 1.0f : 0.0f, nullptr, 0 }; }
    constexpr Entry number (const char* name, float value) { return { name, Kind::number, value, nullptr, 0 }; }

    template <size_t N>
    constexpr Entry choice (const char* name, int index, const char* const (&texts)[N])
    {
        return { name, Kind::choice, (float) index, texts, (int) N };
    }
} // namespace detail

/** The rows, in parameter index order. Constant, so the processor can check
    at compile time that the engine's indices name the same rows. */
inline constexpr std::array<Entry, numParameters> table {
    detail::toggle ("onBypass", true),
    detail::number ("dryLevel", 0.38f),
    detail::number ("dryPanning", 0.5f),
    detail::choice ("key", 0, detail::keyTexts),
    detail::choice ("scale", 0, detail::scaleTexts),
    detail::choice ("harmony1Note", 10, detail::noteTexts),
    detail::number ("harmony1Level", 0.38f),
    detail::number ("harmony1Panning", 0.5f),
    detail::number ("harmony1Delay", 0.0f),
    detail::choice ("harmony2Note", 16, detail::noteTexts),
    detail::number ("harmony2Level", 0.38f),
    detail::number ("harmony2Panning", 0.5f),
    detail::number ("harmony2Delay", 0.0f),
    detail::toggle ("lowpassDryIn", false),
    detail::number ("lowpassFreq", 1.0f),
    detail::number ("level", 0.5f),
    detail::toggle ("linkOn", true),
    detail::number ("referenceFrequency", 0.5f)
};

/** The entry of a parameter index; the index must be 0 to numParameters - 1. */
const Entry& entry (int index);

/** "PCVX_" followed by six digits: the index times 100. */
juce::String identifier (int index);

/** The choice texts of a choice parameter (empty for other kinds). */
juce::StringArray choices (int index);

bool isValidIndex (int index) noexcept;
} // namespace ParameterTable
