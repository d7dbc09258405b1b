#pragma once

#include "ui_kit/ZorvanKnob.h"

/** Shows -10.00 to 10.00 with two decimals and reads a typed number in
    that range back. */
class ZorvanKnobPlusMin10 : public ZorvanKnob
{
public:
    explicit ZorvanKnobPlusMin10 (const juce::String& name);

    double getValueFromText (const juce::String& text) override;
    juce::String getTextFromValue (double value) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZorvanKnobPlusMin10)
};
