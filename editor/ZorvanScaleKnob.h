#pragma once

#include "editor/ZorvanNameMenuKnob.h"

/** The scale display: 18 scales, listed from scale 0 at the top. */
class ZorvanScaleKnob : public ZorvanNameMenuKnob
{
public:
    /** Just below 1/17 in single precision, so that 17 steps still round to
        the last scale and never overshoot the range. */
    static constexpr double scaleStep = 0.058823496f;

    explicit ZorvanScaleKnob (const juce::String& name);

    double valueOfIndex (int index) const override { return (float) index / 17.0f; }
};
