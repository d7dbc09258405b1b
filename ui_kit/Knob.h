#pragma once

#include "ui_kit/LookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace Zorvan
{
/** A small rotary knob on the range 0 to 1, drawn by its own look-and-feel: a
    ring of ten tick marks that brightens as the value rises, a round body
    that lights up while the knob is dragged or hovered, and a black pointer.
    Everything else is the framework slider's, so an owner binds it directly
    to a parameter's normalised value. */
class Knob : public juce::Slider
{
public:
    class LookAndFeel : public Zorvan::LookAndFeel
    {
    public:
        /** The text box label: the mouse wheel turns the knob, never edits
            the text. */
        class SliderLabelComp : public juce::Label
        {
        public:
            void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override {}
        };

        void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height,
                               float sliderPosProportional, float rotaryStartAngle,
                               float rotaryEndAngle, juce::Slider&) override;
        juce::Label* createSliderTextBox (juce::Slider&) override;

        /** The radius of the knob's body for a bounds size; 0 when the knob is
            too small to show one. */
        static float bodyRadius (int width, int height) noexcept;

        /** Set while the knob is being dragged: keeps the body lit when the
            pointer leaves it. */
        bool dragging = false;
        /** Ticks dim, rather than brighten, as the value rises. */
        bool ticksInverted = false;
    };

    Knob();
    ~Knob() override;

    /** Takes effect at the next repaint. */
    void setTicksInverted (bool shouldBeInverted);

    Knob::LookAndFeel& getKnobLookAndFeel() noexcept { return lookAndFeel; }

    void mouseDrag (const juce::MouseEvent&) override;

private:
    LookAndFeel lookAndFeel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Knob)
};
} // namespace Zorvan
