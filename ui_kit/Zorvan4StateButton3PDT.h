#pragma once

#include "ui_kit/Zorvan4StateButton.h"

/** The footswitch: off at rest, off pressed, on pressed and on at rest are
    frames 0, 1, 3 and 2. Hovering does not change it; with toggling turned off
    it always shows frame 0. */
class Zorvan4StateButton3PDT : public Zorvan4StateButton
{
public:
    explicit Zorvan4StateButton3PDT (const juce::String& name);
    ~Zorvan4StateButton3PDT() override = default;

protected:
    void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Zorvan4StateButton3PDT)
};
