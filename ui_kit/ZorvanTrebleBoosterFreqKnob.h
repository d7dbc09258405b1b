#pragma once

#include "ui_kit/ZorvanKnob.h"

/** A frequency from 200 to 800, truncated to whole hertz and shown with "
    hz". */
class ZorvanTrebleBoosterFreqKnob : public ZorvanKnob
{
public:
    explicit ZorvanTrebleBoosterFreqKnob (const juce::String& name);

    juce::String getTextFromValue (double value) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZorvanTrebleBoosterFreqKnob)
};
