/*
 * A right-button press opens the MIDI-learn menu at once and never reaches ZorvanKnob, so it
 * starts no drag; other presses pass through.
 */
#include "ui_kit/ZorvanKnobMidiLearn.h"

#include "ui_kit/MidiLearnMenu.h"

ZorvanKnobMidiLearn::ZorvanKnobMidiLearn (const juce::String& name)
    : ZorvanKnob (name)
{
}

void ZorvanKnobMidiLearn::mouseDown (const juce::MouseEvent& e)
{
    if (e.mods.isRightButtonDown())
        Zorvan::MidiLearnMenu::show (*this, *this, "ZorvanKnobMidiLearn");
    else
        ZorvanKnob::mouseDown (e);
}
