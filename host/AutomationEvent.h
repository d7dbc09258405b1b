#pragma once

#include <juce_core/juce_core.h>

/** One parameter change that the host delivers while audio runs: before the
    block that contains `sample`, the parameter named `parameterName` gets the
    normalised `value`, or what `valueText` means to it when that is given. */
struct AutomationEvent
{
    juce::int64 sample = 0;
    juce::String parameterName;
    float value = 0.0f;
    juce::String valueText;
};
