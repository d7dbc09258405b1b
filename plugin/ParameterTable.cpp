#include "plugin/ParameterTable.h"

namespace ParameterTable
{
namespace
{
    constexpr const char* keyTexts[] = { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };

    constexpr const char* scaleTexts[] = {
        "Ionian (Major)", "Dorian", "Phrygian", "Lydian", "Mixolydian", "Aeolian (Minor)", "Locrian",
        "Pentatonic Major", "Pentatonic Minor", "Blues", "Harmonic Minor", "Super Locrian",
        "Lydian Flat 7th", "Phrygian Major", "Ascending Melodic Minor", "Wholetone Scale",
        "Dim Wholetone", "Dim Halftone"
    };

    constexpr const char* noteTexts[] = {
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

    constexpr std::array<Entry, numParameters> table {
        toggle ("onBypass", true),
        number ("dryLevel", 0.38f),
        number ("dryPanning", 0.5f),
        choice ("key", 0, keyTexts),
        choice ("scale", 0, scaleTexts),
        choice ("harmony1Note", 10, noteTexts),
        number ("harmony1Level", 0.38f),
        number ("harmony1Panning", 0.5f),
        number ("harmony1Delay", 0.0f),
        choice ("harmony2Note", 16, noteTexts),
        number ("harmony2Level", 0.38f),
        number ("harmony2Panning", 0.5f),
        number ("harmony2Delay", 0.0f),
        toggle ("lowpassDryIn", false),
        number ("lowpassFreq", 1.0f),
        number ("level", 0.5f),
        toggle ("linkOn", true),
        number ("referenceFrequency", 0.5f)
    };
}

bool isValidIndex (int index) noexcept
{
    return index >= 0 && index < numParameters;
}

const Entry& entry (int index)
{
    jassert (isValidIndex (index));
    return table[(size_t) juce::jlimit (0, numParameters - 1, index)];
}

juce::String identifier (int index)
{
    return "PCVX_" + juce::String (index * 100).paddedLeft ('0', 6);
}

juce::StringArray choices (int index)
{
    const auto& e = entry (index);
    return e.choiceTexts != nullptr ? juce::StringArray (e.choiceTexts, e.numChoices) : juce::StringArray();
}
} // namespace ParameterTable
