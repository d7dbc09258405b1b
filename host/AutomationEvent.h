#pragma once

#include <juce_core/juce_core.h>

/** One parameter change that the host delivers while audio runs: before the
    block that contains `sample`, the parameter named `parameterName` gets the
    normalised `value`, or what `valueText` means to it when that is given. */
struct AutomationEvent
{
    AutomationEvent() = default;
    AutomationEvent (juce::int64 position, juce::String name, float normalised, juce::String text = {})
        : sample (position), parameterName (std::move (name)), value (normalised), valueText (std::move (text)) {}

    juce::int64 sample = 0;
    juce::String parameterName;
    float value = 0.0f;
    juce::String valueText;
};
