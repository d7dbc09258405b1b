#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace Zorvan::Animation
{
/** Shows a list of texts one after the other, six seconds each at 24 ticks a
    second. Each change goes character by character: the old text dissolves
    into capital letters from its end while it fades, then the new text is
    written in from its start, one character per tick.

    It keeps a reference to the caller's list, which must outlive it; changes
    to the list show from the next cycle. It works on characters rather than
    UTF-8 bytes, so text outside ASCII never shows broken sequences. */
class ScrambledString : public juce::Component,
                        public juce::Timer
{
public:
    explicit ScrambledString (const juce::StringArray& lines);
    ~ScrambledString() override;

    /** Only red, green and blue count: the animation sets the alpha. */
    void setTextColour (juce::Colour colour);
    void setFont (const juce::Font& newFont);

    /** The text as it shows now, up to its first zero character. */
    juce::String getShownText() const;
    float getOpacity() const noexcept { return opacity; }
    int getTick() const noexcept { return tick; }
    int getCurrentIndex() const noexcept { return currentIndex; }
    int getNextIndex() const noexcept { return nextIndex; }

    /** One animation step, as the timer runs it. */
    void advance();

    void paint (juce::Graphics&) override;
    void resized() override {}

    static constexpr int cycleLength = 144;

private:
    using Text = std::vector<juce::juce_wchar>;

    void timerCallback() override;
    Text lineAt (int index) const;
    static juce::juce_wchar scrambledLetter (int tickNumber);

    const juce::StringArray& lines;
    int tickRate = 24;
    float opacity = 1.0f;
    int currentIndex;
    int nextIndex = 0;
    int tick = 0;
    int scrambleEnd = 0;
    int position = 0;
    juce::Colour textColour;
    juce::Font font;
    Text currentText, nextText, shownText;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ScrambledString)
};
} // namespace Zorvan::Animation
