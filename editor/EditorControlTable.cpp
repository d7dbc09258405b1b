#include "editor/EditorControlTable.h"

#include <juce_core/juce_core.h>

const EditorControlTable::ControlRow& EditorControlTable::control (int index)
{
    jassert (juce::isPositiveAndBelow (index, (int) controls.size()));
    return controls[(size_t) juce::jlimit (0, (int) controls.size() - 1, index)];
}

EditorControlTable::Point EditorControlTable::keyShortcutOrigin (int key)
{
    jassert (juce::isPositiveAndBelow (key, numKeys));
    return keyShortcutOrigins[(size_t) juce::jlimit (0, numKeys - 1, key)];
}
