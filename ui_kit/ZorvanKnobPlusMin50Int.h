#pragma once

#include "ui_kit/ZorvanKnob.h"

/** Shows a whole number from -50 to 50 (halves rounded away from zero)
    and reads a typed number in that range back. */
class ZorvanKnobPlusMin50Int : public ZorvanKnob
{
public:
    explicit ZorvanKnobPlusMin50Int (const juce::String& name);

    double getValueFromText (const juce::String& text) override;
    juce::String getTextFromValue (double value) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZorvanKnobPlusMin50Int)
};
