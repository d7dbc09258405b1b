/*
 * Turns a parameter's kind and step count into the conversions between its live normalised value,
 * the value a page stores, the engine's value and a document's text. fromParameter fills the
 * record once; every other method reads only steps, isChoice and defaultValue, and steps == 0
 * marks a switch throughout.
 */
#include "plugin/ParameterInfo.h"

#include <cmath>

namespace
{
    // Stored choice values are index / (steps + a millionth), so that the
    // highest index stays just below 1.0.
    constexpr float choiceStepMargin = 0.000001f;
}

ParameterInfo ParameterInfo::fromParameter (int index, const juce::RangedAudioParameter& parameter)
{
    ParameterInfo info;
    info.parameterIndex = index;
    info.name = parameter.getName (1024);

    if (auto* choice = dynamic_cast<const juce::AudioParameterChoice*> (&parameter))
    {
        // Twelve key texts give steps 11, so indices 0 to 11.
        info.steps = choice->choices.size() - 1;
        info.isChoice = true;
        info.defaultValue = (float) juce::roundToInt (choice->getIndex());
    }
    else if (dynamic_cast<const juce::AudioParameterBool*> (&parameter) != nullptr)
    {
        info.steps = 0;
        info.defaultValue = parameter.getValue() >= 0.5f ? 1.0f : 0.0f;
    }
    else
    {
        const auto& range = parameter.getNormalisableRange();
        // For this plug-in's 0 to 1 ranges this gives 1.
        info.steps = (int) juce::jmax (range.start, range.end);
        info.defaultValue = range.convertFrom0to1 (parameter.getValue());
    }

    return info;
}

float ParameterInfo::normalisedDefault() const noexcept
{
    if (steps < 0)
        return 0.0f;
    if (steps == 0)
        return defaultValue;
    // harmony1Note's default 10 with 16 steps gives 10 / 16.000001, just under 0.625.
    return isChoice ? defaultValue / ((float) steps + choiceStepMargin) : defaultValue / (float) steps;
}

std::optional<float> ParameterInfo::storedForm (float normalised) const noexcept
{
    if (! std::isfinite (normalised))
        return std::nullopt;

    // Clamping before rounding keeps an out-of-range value at the first or last index.
    const auto clamped = juce::jlimit (0.0f, 1.0f, normalised);
    if (steps == 0)
        return clamped >= 0.5f ? 1.0f : 0.0f;
    if (isChoice)
        return (float) juce::roundToInt (clamped * (float) steps) / ((float) steps + choiceStepMargin);
    return clamped;
}

std::optional<float> ParameterInfo::engineForm (float normalised) const noexcept
{
    if (isChoice && steps > 0 && std::isfinite (normalised))
        return (float) juce::roundToInt (juce::jlimit (0.0f, 1.0f, normalised) * (float) steps) / (float) steps;
    return storedForm (normalised);
}

const char* ParameterInfo::documentType() const noexcept
{
    return steps == 0 ? "boolean" : "number";
}

juce::String ParameterInfo::toDocumentText (float stored) const
{
    if (steps == 0)
        return stored >= 0.5f ? "true" : "false";
    // Multiplying back, 8 / 16.000001 times 16 is just under 8 and rounds to 8.
    if (isChoice)
        return juce::String (juce::roundToInt ((float) steps * stored));
    return juce::String (stored, 5);
}

std::optional<float> ParameterInfo::fromDocumentText (const juce::String& text, bool forComparison) const
{
    if (steps < 0)
        return std::nullopt;
    if (steps == 0)
        return text.trim() == "true" ? 1.0f : 0.0f;

    const auto number = text.getDoubleValue();
    if (! std::isfinite (number))
        return std::nullopt;

    const auto divisor = (isChoice && ! forComparison) ? (double) steps + choiceStepMargin : (double) steps;
    const auto value = (float) (number / divisor);
    // A huge finite double can still overflow once narrowed to float.
    if (! std::isfinite (value))
        return std::nullopt;
    return juce::jlimit (0.0f, 1.0f, value);
}
