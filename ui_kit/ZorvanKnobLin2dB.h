#pragma once

#include "ui_kit/ZorvanKnob.h"

/** A linear gain of 0 to 2 shown in decibels with two decimals ("-Inf dB"
    at 0, 0.00 dB at the middle, 6.02 dB at the top); a typed level in dB
    is read back as that gain. */
class ZorvanKnobLin2dB : public ZorvanKnob
{
public:
    explicit ZorvanKnobLin2dB (const juce::String& name);

    double getValueFromText (const juce::String& text) override;
    juce::String getTextFromValue (double value) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZorvanKnobLin2dB)
};
