#pragma once

#include "ui_kit/ZorvanKnob.h"

/** Shows ten times its value (5 at the middle, 10 at the top) and reads a
    typed number back divided by ten. */
class ZorvanKnob10 : public ZorvanKnob
{
public:
    explicit ZorvanKnob10 (const juce::String& name);

    double getValueFromText (const juce::String& text) override;
    juce::String getTextFromValue (double value) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZorvanKnob10)
};
