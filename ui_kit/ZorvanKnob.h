#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A rotary knob on the range 0 to 1 that draws itself from a filmstrip: a
    PNG whose frames, each as wide as the image, are stacked from top to
    bottom from the lowest value to the highest. Without a filmstrip it draws
    a plain white vector knob (square bounds) or a white box with its value
    text (other bounds), so it stays usable when artwork is missing.

    Subclasses differ only in their step and in the texts they give for and
    accept back from a value. */
class ZorvanKnob : public juce::Slider
{
public:
    explicit ZorvanKnob (const juce::String& name);
    ~ZorvanKnob() override = default;

    /** Takes the filmstrip and the number of frames stacked in it. A null
        image, a frame count below 1 or more frames than the image has rows
        leave the knob without a filmstrip. */
    void setImage (juce::Image filmstrip, int frameCount);

    void paint (juce::Graphics&) override;

    /** The frame shown at the current value; 0 without a filmstrip. */
    int getCurrentFrameIndex() const;

    int getFrameCount() const noexcept  { return frameCount; }
    int getFrameWidth() const noexcept  { return frameWidth; }
    int getFrameHeight() const noexcept { return frameHeight; }

    /** The frame for value within [minimum, maximum]: the ceiling of
        (frameCount - 1) times the value's proportion of the range, kept
        inside the strip for a degenerate range, a NaN value or a value
        outside the range. */
    static int frameIndexFor (double value, double minimum, double maximum, int frameCount);

protected:
    /** The range 0 to 1 with the given step, for subclass constructors. */
    void setStep (double step);

private:
    void paintVectorKnob (juce::Graphics&);
    void paintValueBox (juce::Graphics&);

    juce::Image filmstrip;
    int frameCount = 0;
    int frameWidth = 0;
    int frameHeight = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZorvanKnob)
};
