/*
 * Draws the pan knob as ten tick arcs outside a filled disc, with a black pointer on top. The
 * arcs' alpha follows the slider's value through leftAmount, rightAmount and tickAlpha, while the
 * pointer's angle follows sliderPosition.
 */
#include "LookAndFeelLR.h"

#include "plugin/SharedConstants.h"

namespace Zorvan::Pavlore::Panel::Settings
{
void LookAndFeelLR::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPosition,
                                      float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider)
{
    constexpr int numTicks = 10;
    constexpr float tickStep = 0.5235988f;     // 30 degrees between tick centres
    constexpr float firstTick = -2.3561945f;   // -135 degrees, clockwise from straight up
    constexpr float tickHalfLength = 0.19896755f;

    // The halves are integer divisions: a 50 x 40 area gives min(25, 20) - 6 = 14, with the ticks
    // drawn at radius 18.
    const float radius = (float) juce::jmin (width / 2, height / 2) - 6.0f;
    const float centreX = (float) x + (float) width * 0.5f;
    const float centreY = (float) y + (float) height * 0.5f;
    const float angle = rotaryStartAngle + sliderPosition * (rotaryEndAngle - rotaryStartAngle);

    juce::Path left, right;
    // Ticks 0 to 4 form the left arc and ticks 5 to 9 the right one.
    for (int i = 0; i < numTicks; ++i)
        (i < numTicks / 2 ? left : right)
            .addCentredArc (centreX, centreY, radius + 4.0f, radius + 4.0f, (float) i * tickStep + firstTick,
                            -tickHalfLength, tickHalfLength, true);

    const double value = slider.getValue();
    const juce::PathStrokeType stroke (2.5f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt);

    // A value of 0.25 gives leftAmount 0.5, so the left ticks draw at alpha about 0.67 while the
    // right ones stay at 0.333.
    g.setColour (greyColour.withAlpha (tickAlpha (leftAmount (value))));
    g.strokePath (left, stroke);
    g.setColour (greyColour.withAlpha (tickAlpha (rightAmount (value))));
    g.strokePath (right, stroke);

    g.setColour (slider.isMouseOver (true) ? juce::Colours::white : greyColour);
    g.fillEllipse (centreX - radius, centreY - radius, 2.0f * radius, 2.0f * radius);

    juce::Path pointer;
    pointer.addRectangle (-1.25f, -radius, 2.5f, radius);
    g.setColour (juce::Colours::black);
    // Rotating about the origin before translating turns the upward bar around the knob's centre.
    g.fillPath (pointer, juce::AffineTransform::rotation (angle).translated (centreX, centreY));
}
} // namespace Zorvan::Pavlore::Panel::Settings
