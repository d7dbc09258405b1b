/*
 * Takes the display's names from the scale choices, in index order.
 */
#include "editor/ZorvanScaleKnob.h"

#include "editor/EditorControlTable.h"
#include "plugin/ParameterTable.h"

ZorvanScaleKnob::ZorvanScaleKnob (const juce::String&)
    : ZorvanNameMenuKnob (scaleStep, ParameterTable::choices (EditorControlTable::scale), false)
{
    // valueOfIndex divides by 17, which spans 18 positions.
    jassert (getNumPositions() == 18);
}
