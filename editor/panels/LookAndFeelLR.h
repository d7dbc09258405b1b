#pragma once

#include "ui_kit/LookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace Zorvan::Pavlore::Panel::Settings
{
/** Look of the pan knobs: two arcs of five ticks each, the left arc lighting
    up as the value leans left of the centre and the right arc as it leans
    right, so the centre reads as "nothing lit". */
class LookAndFeelLR : public Zorvan::LookAndFeel
{
public:
    /** How strongly the left and right tick arcs light for a knob value:
        0 at the centre, 1 fully to that side. */
    static float leftAmount (double value) { return value < 0.5 ? (float) (1.0 - 2.0 * value) : 0.0f; }
    static float rightAmount (double value) { return value > 0.5 ? (float) (2.0 * (value - 0.5)) : 0.0f; }

    /** The alpha of a tick arc that is lit by amount. */
    static float tickAlpha (float amount) { return 0.333f + amount * (1.0f - 0.333f); }

    void drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPosition,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider) override;
};
} // namespace Zorvan::Pavlore::Panel::Settings
