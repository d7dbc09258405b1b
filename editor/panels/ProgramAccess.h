#pragma once

#include <juce_core/juce_core.h>

namespace Zorvan::Pavlore::Panel
{
/** The panels' one road into the processor's program table: the active page,
    its preset path, page copies and the page switch. Keeping every access in
    one place means the lock that guards the preset paths is taken the same
    way everywhere, and is never held while a parameter is called. */
template <typename ProcessorType>
struct ProgramAccess
{
    static int activePage (ProcessorType&) { return 0; }
    static juce::String activePresetPath (ProcessorType&) { return {}; }
    static juce::String presetPathOf (ProcessorType&, int) { return {}; }
    static void setActivePresetPath (ProcessorType&, const juce::String&) {}
    static void copyPage (ProcessorType&, int, int) {}
    static void switchToPage (ProcessorType&, int) {}
    static void raiseControlRefresh (ProcessorType&) {}
    static void raiseModifiedCheck (ProcessorType&) {}
    static float uiScale (ProcessorType&) { return 1.0f; }
};
} // namespace Zorvan::Pavlore::Panel
