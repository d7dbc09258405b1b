/*
 * Shows the lines of a referenced string list as a centred block that moves up one pixel on each
 * 12 Hz timer tick. Once the block has fully left the top, it comes back in from the component's
 * bottom edge. setScale sets the font height and the block height, and advance and paint both use
 * them. While totalHeight is 0, paint draws nothing at all.
 */
#include "ui_kit/Animation/ScrollingString.h"

#include <cmath>

namespace Zorvan::Animation
{
ScrollingString::ScrollingString (const juce::StringArray& linesToShow)
    : lines (linesToShow)
{
    startTimerHz (12);
}

ScrollingString::~ScrollingString()
{
    stopTimer();
}

void ScrollingString::setFont (const juce::Font& newFont)
{
    font = newFont;
}

void ScrollingString::setScale (float newScale)
{
    if (! (std::isfinite (newScale) && newScale > 0.0f))
    {
        scale = 0.0f;
        totalHeight = 0;
        return;
    }

    scale = newScale;
    font.setHeight (16.0f * scale);
    // Uses the line count at the time of the call, e.g. 3 lines at scale 1.5 give a 24 px font and
    // a height of 72. Lines added later fall below that height and are not drawn until setScale
    // runs again.
    totalHeight = juce::roundToInt ((float) lines.size() * font.getHeight());
}

void ScrollingString::advance()
{
    // With totalHeight 72 the offset counts down to -72, then jumps to the component height.
    if (scrollOffset > -totalHeight)
        --scrollOffset;
    else
        scrollOffset = getHeight();
}

void ScrollingString::timerCallback()
{
    advance();
    repaint();
}

void ScrollingString::paint (juce::Graphics& g)
{
    g.setFont (font);
    g.setColour (juce::Colours::white.darker (0.1f));

    const int lineHeight = (int) font.getHeight();
    int y = scrollOffset;
    int remaining = totalHeight;

    for (const auto& line : lines)
    {
        // Rows are clipped to what is left of totalHeight, so the drawn block never runs past the
        // height setScale worked out.
        const int rowHeight = juce::jmin (remaining, lineHeight);
        if (rowHeight <= 0)
            break;

        g.drawText (line, 0, y, getWidth(), rowHeight, juce::Justification::centred, true);
        y += rowHeight;
        remaining -= rowHeight;
    }
}
} // namespace Zorvan::Animation
