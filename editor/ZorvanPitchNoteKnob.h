#pragma once

#include "editor/ZorvanNameMenuKnob.h"

/** The harmony interval display: 17 positions from one octave down through
    unison (position 8) to one octave up. Its menu lists them from the
    highest at the top. */
class ZorvanPitchNoteKnob : public ZorvanNameMenuKnob
{
public:
    static constexpr double intervalStep = 0.0625;

    explicit ZorvanPitchNoteKnob (const juce::String& name);

    double valueOfIndex (int index) const override { return index * intervalStep; }
};
