#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A momentary button drawn from a two-frame filmstrip (up on top, pressed
    below) or from two separate images. Clicking never toggles it; a button
    without an image paints nothing and serves as an invisible click area.
    Highlighting and enablement do not change its look. */
class Zorvan2StateKickButton : public juce::Button
{
public:
    explicit Zorvan2StateKickButton (const juce::String& name);
    ~Zorvan2StateKickButton() override = default;

    /** A filmstrip of two frames stacked vertically; rows beyond twice the
        truncated frame height are never shown. */
    void setImage (juce::Image filmstrip);

    /** Separate up and down images; both are drawn with the up image's size,
        and nothing is drawn unless both are valid. */
    void setImages (juce::Image upImage, juce::Image downImage);

protected:
    void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    juce::Image image;
    juce::Image downImage;
    bool twoImageMode = false;
    int frameWidth = 0;
    int frameHeight = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Zorvan2StateKickButton)
};
