#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

/** A latching button drawn from a four-frame filmstrip stacked top to bottom.
    Each class of the family picks its frame from a frame table by the toggle
    state, whether clicking toggles the state, the lamp (for the lamp
    variant), and the highlighted and pressed flags; a disabled button is
    drawn at 40 % opacity. A button without an image paints nothing. */
class Zorvan4StateButton : public juce::Button
{
public:
    /** The column of a frame table that applies to the button's state. */
    enum class Column
    {
        toggleOff,       ///< clicking toggles, state off
        toggleOnLampOn,  ///< clicking toggles, state on (lamp on, or no lamp)
        toggleOnLampOff, ///< clicking toggles, state on, lamp off
        noToggle         ///< the owner turned toggling off
    };

    /** Frames by column, then by (pressed ? 2 : 0) + (highlighted ? 1 : 0). */
    using FrameTable = std::array<std::array<int, 4>, 4>;

    static const FrameTable plainFrames;
    static const FrameTable footswitchFrames;
    static const FrameTable lampFootswitchFrames;

    static int frameFor (const FrameTable&, Column, bool highlighted, bool pressed);

    explicit Zorvan4StateButton (const juce::String& name);
    ~Zorvan4StateButton() override = default;

    /** Four frames stacked vertically; the frame height is the image height
        divided by 4, truncated. */
    void setImage (juce::Image filmstrip);

    /** One frame's size, worked out from the image at the time of the call;
        0 without an image. */
    virtual int getFrameHeight();
    virtual int getFrameWidth();

protected:
    void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    /** The column for the current toggle state and toggling mode. */
    Column currentColumn (bool lampOn) const;

    /** Draws frame k stretched over the whole button, faded when disabled. */
    void paintFrame (juce::Graphics&, int frame);

private:
    juce::Image filmstrip;
    int frameWidth = 0;
    int frameHeight = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Zorvan4StateButton)
};
