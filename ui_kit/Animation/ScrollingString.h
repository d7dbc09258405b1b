#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace Zorvan::Animation
{
/** Scrolls a list of lines upward through its bounds, one pixel per tick at
    12 ticks a second, endlessly. It keeps a reference to the caller's list,
    which must outlive it; changes to the list show on the next tick. Nothing
    is drawn until setScale has given the block of lines its height. */
class ScrollingString : public juce::Component,
                        public juce::Timer
{
public:
    explicit ScrollingString (const juce::StringArray& lines);
    ~ScrollingString() override;

    /** Replaces the font, its height included, until the next setScale. */
    void setFont (const juce::Font& newFont);
    /** Font height 16 x scale; the block of lines becomes that tall per line.
        A scale that is not a positive number hides the lines. */
    void setScale (float newScale);

    int getScrollOffset() const noexcept { return scrollOffset; }
    int getTotalHeight() const noexcept { return totalHeight; }

    /** One scroll step, as the timer runs it. */
    void advance();

    void paint (juce::Graphics&) override;
    void resized() override {}

private:
    void timerCallback() override;

    const juce::StringArray& lines;
    juce::Font font;
    float scale = 0.0f;
    int scrollOffset = 0;
    int totalHeight = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ScrollingString)
};
} // namespace Zorvan::Animation
