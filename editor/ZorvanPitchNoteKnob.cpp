/*
 * Takes the display's names from the harmony 1 note choices.
 */
#include "editor/ZorvanPitchNoteKnob.h"

#include "editor/EditorControlTable.h"
#include "plugin/ParameterTable.h"

ZorvanPitchNoteKnob::ZorvanPitchNoteKnob (const juce::String&)
    : ZorvanNameMenuKnob (intervalStep, ParameterTable::choices (EditorControlTable::harmony1Note), true)
{
    // Sixteen steps of 0.0625 span exactly 17 positions, 0 to 1.
    jassert (getNumPositions() == 17);
}
