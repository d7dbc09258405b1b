#pragma once

#include "ui_kit/Zorvan4StateButton3PDT.h"

/** The footswitch with a right-click menu that asks its owner to learn or
    clear a MIDI controller for it (see MidiLearnMenu). A right click never
    toggles it and never fires onClick. */
class Zorvan4StateButton3PDTMidiLearn : public Zorvan4StateButton3PDT,
                                        public juce::ActionBroadcaster
{
public:
    explicit Zorvan4StateButton3PDTMidiLearn (const juce::String& name);
    ~Zorvan4StateButton3PDTMidiLearn() override = default;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Zorvan4StateButton3PDTMidiLearn)
};
