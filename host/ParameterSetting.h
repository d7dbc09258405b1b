#pragma once

#include <juce_core/juce_core.h>

/** A parameter named by its display name and the value it is set to: the
    normalised `value`, or, when `valueText` is given, whatever that text
    means to the parameter (read once the plug-in is there to ask). */
struct ParameterSetting
{
    ParameterSetting() = default;
    ParameterSetting (juce::String name, float normalised, juce::String text = {})
        : parameterName (std::move (name)), value (normalised), valueText (std::move (text)) {}

    juce::String parameterName;
    float value = 0.0f;
    juce::String valueText;
};
