#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Drawing shared by the channel and MIDI input lists of the device settings:
    a tick box in a column as wide as the row height, then the item's name,
    and a grey note in the upper half of a list with no items. */
namespace Zorvan::DeviceListRow
{
/** The tick column's right edge. */
inline int tickColumnEdge (const juce::ListBox& list) { return list.getRowHeight(); }

void paint (juce::Graphics&, juce::ListBox& list, const juce::String& name, int width, int height, bool enabled);
void paintNoItemsText (juce::Graphics&, const juce::ListBox& list, const juce::String& text);
} // namespace Zorvan::DeviceListRow
