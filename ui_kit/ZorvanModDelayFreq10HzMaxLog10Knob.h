#pragma once

#include "ui_kit/ZorvanKnob.h"

/** A modulation rate from 0 to 10 Hz on a logarithmic taper, never shown
    below 0.01 Hz; continuous. */
class ZorvanModDelayFreq10HzMaxLog10Knob : public ZorvanKnob
{
public:
    explicit ZorvanModDelayFreq10HzMaxLog10Knob (const juce::String& name);

    juce::String getTextFromValue (double value) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZorvanModDelayFreq10HzMaxLog10Knob)
};
