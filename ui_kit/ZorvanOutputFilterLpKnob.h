#pragma once

#include "ui_kit/ZorvanKnob.h"

/** A low-pass frequency from 1000 Hz to 20000 Hz on a logarithmic taper,
    shown with two decimals and " Hz"; a typed frequency is read back
    through the inverse taper. */
class ZorvanOutputFilterLpKnob : public ZorvanKnob
{
public:
    explicit ZorvanOutputFilterLpKnob (const juce::String& name);

    double getValueFromText (const juce::String& text) override;
    juce::String getTextFromValue (double value) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZorvanOutputFilterLpKnob)
};
