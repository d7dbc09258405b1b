#pragma once

#include <juce_core/juce_core.h>

/** A parameter named by its display name and the normalised value it is set to. */
struct ParameterSetting
{
    juce::String parameterName;
    float value = 0.0f;
};
