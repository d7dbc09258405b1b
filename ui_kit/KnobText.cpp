#include "ui_kit/KnobText.h"

#include <array>
#include <cmath>
#include <charconv>
#include <iterator>

namespace Zorvan::KnobText
{
namespace
{
// The lowest position of the 50-step semitone knob jumps a whole octave
// further down than its neighbour: the knob's bottom end is a three-octave
// drop.
constexpr std::array<const char*, 50> semitones50 {
    "-36", "-24", "-23", "-22", "-21", "-20", "-19", "-18", "-17", "-16",
    "-15", "-14", "-13", "-12", "-11", "-10", "-9", "-8", "-7", "-6",
    "-5", "-4", "-3", "-2", "-1", "0", "+1", "+2", "+3", "+4",
    "+5", "+6", "+7", "+8", "+9", "+10", "+11", "+12", "+13", "+14",
    "+15", "+16", "+17", "+18", "+19", "+20", "+21", "+22", "+23", "+24",
};

constexpr std::array<const char*, 49> semitones49 {
    "-24", "-23", "-22", "-21", "-20", "-19", "-18", "-17", "-16", "-15",
    "-14", "-13", "-12", "-11", "-10", "-9", "-8", "-7", "-6", "-5",
    "-4", "-3", "-2", "-1", "0", "+1", "+2", "+3", "+4", "+5",
    "+6", "+7", "+8", "+9", "+10", "+11", "+12", "+13", "+14", "+15",
    "+16", "+17", "+18", "+19", "+20", "+21", "+22", "+23", "+24",
};

constexpr std::array<const char*, 19> syncDivisions {
    "8/1", "4/1", "2/1", "1/1", "1/2D", "1/2", "1/2T", "1/4D", "1/4", "1/4T",
    "1/8D", "1/8", "1/8T", "1/16D", "1/16", "1/16T", "1/32D", "1/32", "1/32T",
};

constexpr std::array<const char*, 12> keyNames {
    "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B",
};

struct TableView
{
    const char* const* entries;
    int size;
};

template <size_t N>
constexpr TableView view (const std::array<const char*, N>& table) { return { table.data(), (int) N }; }

TableView tableFor (Table table)
{
    switch (table)
    {
        case Table::semitones50:   return view (semitones50);
        case Table::semitones49:   return view (semitones49);
        case Table::syncDivisions: return view (syncDivisions);
        case Table::keyNames:      return view (keyNames);
    }
    return { nullptr, 0 };
}

// std::to_chars, unlike printf, ignores the locale: a host that switches the
// process to a decimal comma must not change what the knobs say.
juce::String format (double number, std::chars_format style, int precision)
{
    char buffer[400] {};
    const auto result = std::to_chars (std::begin (buffer), std::end (buffer) - 1, number, style, precision);

    if (result.ec != std::errc())
        return {};

    return juce::String (buffer, (size_t) (result.ptr - buffer));
}
} // namespace

int tableSize (Table table)
{
    return tableFor (table).size;
}

juce::String tableEntry (Table table, double position)
{
    const auto t = tableFor (table);

    // Checked before converting: a NaN or a huge position must not become an
    // index at all.
    if (! std::isfinite (position) || position < -0.5 || position > (double) t.size)
        return {};

    // Halves go to the even neighbour, as the default rounding mode does.
    const auto index = (long) std::nearbyint (position);

    if (index < 0 || index >= t.size)
        return {};

    return t.entries[index];
}

juce::String general (double number)       { return format (number, std::chars_format::general, 6); }
juce::String twoDecimals (double number)   { return format (number, std::chars_format::fixed, 2); }

double readTypedNumber (const juce::String& typed, const juce::String& suffix)
{
    auto text = typed.trimStart();

    if (suffix.isNotEmpty() && text.endsWith (suffix))
        text = text.dropLastCharacters (suffix.length());

    while (text.startsWithChar ('+'))
        text = text.substring (1).trimStart();

    return text.initialSectionContainingOnly ("0123456789.,-").getDoubleValue();
}

double logTaper (double x, double low, double high)
{
    return (std::pow (81.0, x) - 1.0) * 0.0125 * (high - low) + low;
}

double inverseLogTaper (double frequency, double low, double high)
{
    const double argument = (frequency - low) / (high - low) * 80.0 + 1.0;

    // Frequencies far enough below the bottom of the range have no logarithm;
    // they mean the bottom of the knob.
    if (! (argument > 0.0))
        return 0.0;

    return std::log (argument) / std::log (81.0);
}
} // namespace Zorvan::KnobText
