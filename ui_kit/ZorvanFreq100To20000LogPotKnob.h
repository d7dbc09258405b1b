#pragma once

#include "ui_kit/ZorvanKnob.h"

/** A frequency from 100 Hz to 20000 Hz on a logarithmic taper, shown with
    two decimals and " Hz" (2090.00 Hz at the middle). */
class ZorvanFreq100To20000LogPotKnob : public ZorvanKnob
{
public:
    explicit ZorvanFreq100To20000LogPotKnob (const juce::String& name);

    juce::String getTextFromValue (double value) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZorvanFreq100To20000LogPotKnob)
};
