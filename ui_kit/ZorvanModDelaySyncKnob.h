#pragma once

#include "ui_kit/ZorvanKnob.h"

/** 19 tempo divisions, from "8/1" at the bottom to "1/32T" at the top. */
class ZorvanModDelaySyncKnob : public ZorvanKnob
{
public:
    explicit ZorvanModDelaySyncKnob (const juce::String& name);

    juce::String getTextFromValue (double value) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZorvanModDelaySyncKnob)
};
