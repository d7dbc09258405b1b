/*
 * Lookups on the constant parameter table; entry clamps a bad index to the nearest row, so release
 * builds never read past it.
 */
#include "plugin/ParameterTable.h"

namespace ParameterTable
{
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
    // Index 3 gives 300, padded to "000300", so "PCVX_000300".
    return "PCVX_" + juce::String (index * 100).paddedLeft ('0', 6);
}

juce::StringArray choices (int index)
{
    const auto& e = entry (index);
    return e.choiceTexts != nullptr ? juce::StringArray (e.choiceTexts, e.numChoices) : juce::StringArray();
}
} // namespace ParameterTable
