#pragma once

#include "ui_kit/ZorvanKnob.h"

/** Twelve key names, "C" at the bottom to "B" at the top. */
class ZorvanKeyKnob : public ZorvanKnob
{
public:
    explicit ZorvanKeyKnob (const juce::String& name);

    juce::String getTextFromValue (double value) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZorvanKeyKnob)
};
