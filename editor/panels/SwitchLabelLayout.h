#pragma once

#include <juce_graphics/juce_graphics.h>

namespace Zorvan::Pavlore::Panel
{
/** Where a switch-style label draws: its text from 8 pixels down, and under
    the text a bar of up to 2 pixels that lights while the switch is engaged.
    The settings toggles and the top menu's compact selectors share it, so
    the two read as one kind of control at every height. */
struct SwitchLabelLayout
{
    juce::Rectangle<float> bar;
    juce::Rectangle<int> text;

    /** The layout for a control that occupies area, its bar inset by
        barInset and one more pixel on each side. */
    static SwitchLabelLayout forArea (juce::Rectangle<int> area, int barInset) noexcept
    {
        const int extra = juce::jmax (area.getHeight() - 16, 0);
        const int barHeight = juce::jmin (extra, 2);
        const int textRoom = extra - barHeight;

        SwitchLabelLayout layout;
        layout.bar = { (float) (area.getX() + barInset + 1), (float) (area.getY() + 8 + extra - barHeight),
                       (float) juce::jmax (area.getWidth() - 2 * barInset - 2, 0), (float) barHeight };
        layout.text = { area.getX(), area.getY() + 8, juce::jmax (area.getWidth(), 0),
                        textRoom - juce::jmin (textRoom, 2) };
        return layout;
    }
};
} // namespace Zorvan::Pavlore::Panel
