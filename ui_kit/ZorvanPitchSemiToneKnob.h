#pragma once

#include "ui_kit/ZorvanKnob.h"

/** 50 positions of semitone shift: -36 at the bottom, then -24 up to +24. */
class ZorvanPitchSemiToneKnob : public ZorvanKnob
{
public:
    explicit ZorvanPitchSemiToneKnob (const juce::String& name);

    juce::String getTextFromValue (double value) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZorvanPitchSemiToneKnob)
};
