/*
 * Declares a ZorvanKnob subclass that changes only how a value becomes its text; it is built from
 * a name alone.
 */
#pragma once

#include "ui_kit/ZorvanKnob.h"

/** 49 positions of semitone shift, -24 up to +24. */
class ZorvanPitchSemiTone49Knob : public ZorvanKnob
{
public:
    explicit ZorvanPitchSemiTone49Knob (const juce::String& name);

    juce::String getTextFromValue (double value) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZorvanPitchSemiTone49Knob)
};
