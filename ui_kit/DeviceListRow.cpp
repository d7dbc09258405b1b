/*
 * Draws one list row as a tick box ending at the tick column's edge, followed by the item's name.
 * Also writes a grey note across the upper half of a list.
 */
#include "ui_kit/DeviceListRow.h"

namespace Zorvan::DeviceListRow
{
void paint (juce::Graphics& g, juce::ListBox& list, const juce::String& name, int width, int height, bool enabled)
{
    const int edge = tickColumnEdge (list);
    // The tick box is three quarters of the row height, right-aligned to the edge and centred
    // vertically: a 24-pixel row gives an 18-pixel box at x 6, y 3.
    const float tickSize = (float) height * 0.75f;
    list.getLookAndFeel().drawTickBox (g, list, (float) edge - tickSize, ((float) height - tickSize) * 0.5f,
                                       tickSize, tickSize, enabled, true, true, false);

    const juce::Rectangle<int> textArea (edge + 5, 0, width - edge - 5, height);
    juce::AttributedString text (name);
    // Rows whose channel is off dim their name to 60 percent alpha.
    text.setColour (list.findColour (juce::ListBox::textColourId, true).withMultipliedAlpha (enabled ? 1.0f : 0.6f));
    text.setFont ((float) textArea.getHeight() * 0.6f);
    text.setJustification (juce::Justification::centredLeft);
    text.setWordWrap (juce::AttributedString::WordWrap::none);

    juce::TextLayout layout;
    layout.createLayout (text, (float) textArea.getWidth(), (float) textArea.getHeight());
    layout.draw (g, textArea.toFloat());
}

void paintNoItemsText (juce::Graphics& g, const juce::ListBox& list, const juce::String& text)
{
    g.setColour (juce::Colours::grey);
    g.setFont (0.5f * (float) list.getRowHeight());
    g.drawText (text, 0, 0, list.getWidth(), list.getHeight() / 2, juce::Justification::centred, true);
}
} // namespace Zorvan::DeviceListRow
