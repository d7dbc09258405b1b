#pragma once

#include "ui_kit/ZorvanKnob.h"

/** A high-pass frequency from 5 Hz to 1000 Hz on a logarithmic taper,
    shown with two decimals and " Hz"; a typed frequency is read back
    through the inverse taper. */
class ZorvanOutputFilterHpKnob : public ZorvanKnob
{
public:
    explicit ZorvanOutputFilterHpKnob (const juce::String& name);

    double getValueFromText (const juce::String& text) override;
    juce::String getTextFromValue (double value) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZorvanOutputFilterHpKnob)
};
