// The vector knob: its range and step, tick brightness measured from the
// painted pixels, the lit body while dragging, small sizes, and its text box.

#include "KitTestSupport.h"

#include "plugin/SharedConstants.h"
#include "ui_kit/Knob.h"

#include <gtest/gtest.h>

#include <cmath>

using Zorvan::Knob;

namespace
{
// Width and height of the knobs in most tests; tickAlpha and bodyColour compute their sample
// points for a knob of this size.
constexpr int knobSize = 60;

/** The strongest alpha around the middle of the tick at 15 degrees right of
    twelve o'clock, on the ring 4 pixels outside the body. */
int tickAlpha (Knob& knob)
{
    const auto image = KitTest::snapshot (knob);
    const float ring = Knob::LookAndFeel::bodyRadius (knobSize, knobSize) + 4.0f;
    const float angle = juce::degreesToRadians (15.0f);
    // Screen y grows downward, so the point at angle a clockwise from twelve o'clock sits at
    // (centre + r·sin a, centre − r·cos a).
    const int cx = juce::roundToInt (knobSize * 0.5f + ring * std::sin (angle));
    const int cy = juce::roundToInt (knobSize * 0.5f - ring * std::cos (angle));

    int strongest = 0;
    // A 3 by 3 neighbourhood keeps the rounding of the sample point from missing the tick.
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            strongest = juce::jmax (strongest, (int) image.getPixelAt (cx + dx, cy + dy).getAlpha());
    return strongest;
}

/** A body pixel half-way up from the centre: away from the pointer at the
    start of the range. */
juce::Colour bodyColour (Knob& knob)
{
    const float radius = Knob::LookAndFeel::bodyRadius (knobSize, knobSize);
    // The centre column, half the body radius above the centre.
    return KitTest::snapshot (knob).getPixelAt (knobSize / 2, juce::roundToInt (knobSize * 0.5f - radius * 0.5f));
}

// A synthetic event from the main mouse source, with c as both event and originating component, so
// handlers can be called directly without a real pointer.
juce::MouseEvent mouseEventOn (juce::Component& c, juce::Point<float> position,
                               juce::ModifierKeys buttons = juce::ModifierKeys::leftButtonModifier)
{
    const auto now = juce::Time::getCurrentTime();
    return { juce::Desktop::getInstance().getMainMouseSource(), position, buttons,
             0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, now, position, now, 1, true };
}
} // namespace

TEST (Knob, IsARotaryDragOnZeroToOneWithSinglePrecisionStepAndNoTextBox)
{
    juce::ScopedJuceInitialiser_GUI gui;
    Knob knob;

    EXPECT_EQ (knob.getSliderStyle(), juce::Slider::RotaryVerticalDrag);
    EXPECT_EQ (knob.getTextBoxPosition(), juce::Slider::NoTextBox);
    EXPECT_EQ (knob.getMinimum(), 0.0);
    EXPECT_EQ (knob.getMaximum(), 1.0);
    // The interval is the float 0.001 widened to double, not the double 0.001, so the exact
    // comparison needs the same cast.
    EXPECT_EQ (knob.getInterval(), (double) 0.001f);
    EXPECT_EQ (&knob.getLookAndFeel(), &knob.getKnobLookAndFeel());
}

TEST (Knob, TicksBrightenWithTheValueOrDimWhenInverted)
{
    juce::ScopedJuceInitialiser_GUI gui;

    struct Case { bool inverted; double value; float alpha; };
    // Expected tick alpha as a fraction of full strength: 0.333 at the dim end, 1 at the bright
    // end, and 0.6665 halfway between them at 0.5. Inverting swaps the ends.
    const Case cases[] = {
        { false, 0.0, 0.333f },
        { false, 0.5, 0.6665f },
        { false, 1.0, 1.0f },
        { true, 0.0, 1.0f },
        { true, 1.0, 0.333f },
    };

    // Full strength comes from a painted knob at value 1, so the fractions are measured against
    // real pixels rather than against 255.
    Knob reference;
    reference.setSize (knobSize, knobSize);
    reference.setValue (1.0);
    const int fullAlpha = tickAlpha (reference);
    ASSERT_GT (fullAlpha, 200);

    for (const auto& c : cases)
    {
        SCOPED_TRACE ("value " + juce::String (c.value) + (c.inverted ? " inverted" : ""));
        Knob knob;
        knob.setSize (knobSize, knobSize);
        knob.setTicksInverted (c.inverted);
        knob.setValue (c.value);
        // Tolerance of 3 alpha levels.
        EXPECT_NEAR (tickAlpha (knob), fullAlpha * c.alpha, 3.0);
    }
}

TEST (Knob, BodyStaysLitFromTheFirstDragUntilTheDragEnds)
{
    juce::ScopedJuceInitialiser_GUI gui;
    Knob knob;
    knob.setSize (knobSize, knobSize);

    EXPECT_EQ (bodyColour (knob), Zorvan::greyColour);

    // A single drag call lights the body; the dragging flag is read from the knob's own look.
    knob.mouseDrag (mouseEventOn (knob, { 30.0f, 20.0f }));
    EXPECT_TRUE (knob.getKnobLookAndFeel().dragging);
    EXPECT_EQ (bodyColour (knob), juce::Colours::white);

    // The knob must set onDragEnd. Calling it clears the dragging flag and turns the body grey
    // again.
    ASSERT_TRUE (knob.onDragEnd != nullptr);
    knob.onDragEnd();
    EXPECT_FALSE (knob.getKnobLookAndFeel().dragging);
    EXPECT_EQ (bodyColour (knob), Zorvan::greyColour);
}

TEST (Knob, BodyRadiusNeverGoesNegativeOnSmallKnobs)
{
    juce::ScopedJuceInitialiser_GUI gui;

    struct Case { int width, height; float radius; };
    // Expected radii. The 60 by 20 case shows that a short height alone shrinks the radius, and
    // knobs 13 pixels or smaller get 0.
    const Case cases[] = {
        { 60, 60, 24.0f }, { 60, 20, 4.0f }, { 14, 14, 1.0f },
        { 13, 13, 0.0f }, { 12, 12, 0.0f }, { 8, 8, 0.0f }, { 0, 0, 0.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.width) + " x " + juce::String (c.height));
        EXPECT_EQ (Knob::LookAndFeel::bodyRadius (c.width, c.height), c.radius);

        // Only knobs at most 12 wide are painted; width 0 is skipped because its snapshot has no
        // pixel to read.
        if (c.width > 0 && c.width <= 12)
        {
            // No body and no pointer: the centre stays empty.
            Knob knob;
            knob.setSize (c.width, c.height);
            knob.setValue (0.5);
            EXPECT_EQ (KitTest::centrePixel (knob).getAlpha(), 0);
        }
    }
}

TEST (Knob, TextBoxIgnoresTheWheelAndTakesSixSignedDecimalCharacters)
{
    juce::ScopedJuceInitialiser_GUI gui;
    Knob knob;
    knob.setTextBoxStyle (juce::Slider::TextBoxBelow, false, 60, 20);
    knob.setSize (60, 80);

    // The label is found by searching the knob's children and must be the look's own label type.
    auto* label = dynamic_cast<Knob::LookAndFeel::SliderLabelComp*> (
        KitTest::findComponent (knob, [] (juce::Component& c) { return dynamic_cast<juce::Label*> (&c) != nullptr; }));
    ASSERT_NE (label, nullptr);
    EXPECT_EQ (label->getJustificationType(), juce::Justification::centred);

    // The wheel over the text box leaves the value alone.
    knob.setValue (0.25);
    const double before = knob.getValue();
    // One vertical wheel step over the label.
    label->mouseWheelMove (mouseEventOn (*label, { 10.0f, 5.0f }, {}), juce::MouseWheelDetails { 0.0f, 1.0f, false, false, false });
    EXPECT_EQ (knob.getValue(), before);

    label->showEditor();
    auto* editor = label->getCurrentTextEditor();
    ASSERT_NE (editor, nullptr);
    editor->setText ({}, false);
    // From "-0.5x25678" the editor keeps "-0.525": the x is refused and input stops after six
    // characters.
    editor->insertTextAtCaret ("-0.5x25678");
    EXPECT_EQ (editor->getText(), "-0.525");
    EXPECT_EQ (editor->getJustificationType(), juce::Justification::centred);
}
