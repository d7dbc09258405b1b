#pragma once

#include "ui_kit/ZorvanKnob.h"

/** A continuous filmstrip knob whose right-click menu asks its owner to learn
    or clear a MIDI controller for it (see MidiLearnMenu). A right click never
    moves the knob. */
class ZorvanKnobMidiLearn : public ZorvanKnob,
                            public juce::ActionBroadcaster
{
public:
    explicit ZorvanKnobMidiLearn (const juce::String& name);
    ~ZorvanKnobMidiLearn() override = default;

    void mouseDown (const juce::MouseEvent&) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZorvanKnobMidiLearn)
};
