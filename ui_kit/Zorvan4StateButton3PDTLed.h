#pragma once

#include "ui_kit/Zorvan4StateButton.h"

/** A footswitch whose look when on depends on a lamp the owner switches: on
    with the lamp off looks like off at rest. */
class Zorvan4StateButton3PDTLed : public Zorvan4StateButton
{
public:
    explicit Zorvan4StateButton3PDTLed (const juce::String& name);
    ~Zorvan4StateButton3PDTLed() override = default;

    /** Repaints only when the lamp differs from the previous call; before the
        first call the lamp counts as having been on. */
    void setLed (bool lampOn);

protected:
    void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    bool ledOn = false;
    bool previousLed = true;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Zorvan4StateButton3PDTLed)
};
