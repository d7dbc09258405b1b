/*
 * A rotary knob over 0..1 with no text box, drawn by its own LookAndFeel member as a ring of tick
 * arcs whose brightness follows the value, a round body and a black pointer. The knob feeds the
 * look and feel two flags: ticksInverted, from setTicksInverted, and dragging, which is set on
 * each drag move and cleared when the drag ends.
 */
#include "ui_kit/Knob.h"

#include "plugin/SharedConstants.h"

namespace Zorvan
{
namespace
{
// Ten ticks 30 degrees apart, starting at -135 degrees, put the last one at +135, a 270-degree
// sweep.
constexpr int tickCount = 10;
constexpr float tickSpacing = 0.5235988f;       // 30 degrees
constexpr float firstTickAngle = -2.3561945f;   // -135 degrees
constexpr float tickHalfWidth = 0.19896754f;
constexpr float tickRingGap = 4.0f;
constexpr float tickThickness = 2.5f;
constexpr float pointerWidth = 2.5f;

bool isBarStyle (const juce::Slider& slider)
{
    return slider.getSliderStyle() == juce::Slider::LinearBar
        || slider.getSliderStyle() == juce::Slider::LinearBarVertical;
}
} // namespace

Knob::Knob()
{
    setSliderStyle (juce::Slider::RotaryVerticalDrag);
    setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    // The step is single-precision 0.001, as stored values have always had.
    setRange (0.0, 1.0, (double) 0.001f);
    // The look and feel is a member, so the destructor detaches it before the members are
    // destroyed; otherwise the slider would keep a pointer to a destroyed object.
    setLookAndFeel (&lookAndFeel);
    // Assigning onDragEnd elsewhere replaces this handler, which is the only place dragging is
    // cleared.
    onDragEnd = [this]
    {
        lookAndFeel.dragging = false;
        repaint();
    };
}

Knob::~Knob()
{
    setLookAndFeel (nullptr);
}

void Knob::setTicksInverted (bool shouldBeInverted)
{
    lookAndFeel.ticksInverted = shouldBeInverted;
}

void Knob::mouseDrag (const juce::MouseEvent& e)
{
    juce::Slider::mouseDrag (e);
    // The flag stays set until the drag ends, so the body stays lit even when the pointer leaves
    // the knob mid-drag.
    lookAndFeel.dragging = true;
}

// A 40 by 30 area gives min(20, 15) - 6 = 9; a 10 by 10 area gives 0.
float Knob::LookAndFeel::bodyRadius (int width, int height) noexcept
{
    // Below 12 pixels there is no room for a body; a negative radius would
    // turn the pointer inside out.
    return (float) juce::jmax (0, juce::jmin (width / 2, height / 2) - 6);
}

void Knob::LookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height,
                                          float sliderPos, float rotaryStartAngle, float rotaryEndAngle,
                                          juce::Slider& slider)
{
    const float radius = bodyRadius (width, height);
    const float centreX = (float) width * 0.5f + (float) x;
    const float centreY = (float) height * 0.5f + (float) y;

    juce::Path ticks;
    const float tickRadius = radius + tickRingGap;
    for (int i = 0; i < tickCount; ++i)
    {
        const float angle = (float) i * tickSpacing + firstTickAngle;
        ticks.addCentredArc (centreX, centreY, tickRadius, tickRadius, 0.0f,
                             angle - tickHalfWidth, angle + tickHalfWidth, true);
    }

    const float value = (float) slider.getValue();
    const float dimAlpha = 0.333f, brightAlpha = 1.0f;
    const float from = ticksInverted ? brightAlpha : dimAlpha;
    const float to = ticksInverted ? dimAlpha : brightAlpha;
    // Tick alpha moves linearly with the value from 0.333 to 1, or the reverse when inverted; a
    // value of 0.5 gives about 0.67 either way.
    g.setColour (greyColour.withAlpha (juce::jlimit (0.0f, 1.0f, from + (to - from) * value)));
    g.strokePath (ticks, juce::PathStrokeType (tickThickness));

    const bool lit = dragging || slider.isMouseOver (false);
    g.setColour (lit ? juce::Colours::white : greyColour);
    g.fillEllipse (centreX - radius, centreY - radius, radius * 2.0f, radius * 2.0f);

    juce::Path pointer;
    // Before rotation the pointer runs from the centre up to the rim, so an angle of 0 points
    // straight up and sliderPos is mapped onto the start-to-end sweep.
    pointer.addRectangle (-pointerWidth * 0.5f, -radius, pointerWidth, radius);
    const float angle = rotaryStartAngle + sliderPos * (rotaryEndAngle - rotaryStartAngle);
    pointer.applyTransform (juce::AffineTransform::rotation (angle).translated (centreX, centreY));
    g.setColour (juce::Colours::black);
    g.fillPath (pointer);
}

juce::Label* Knob::LookAndFeel::createSliderTextBox (juce::Slider& slider)
{
    // The caller takes the returned label. Bar styles get a transparent label and a 70 percent
    // opaque editor so the bar shows through.
    auto* label = new SliderLabelComp();
    const bool bar = isBarStyle (slider);

    label->setJustificationType (juce::Justification::centred);
    label->setKeyboardType (juce::TextInputTarget::decimalKeyboard);
    label->setColour (juce::Label::textColourId, slider.findColour (juce::Slider::textBoxTextColourId));
    label->setColour (juce::Label::backgroundColourId,
                      bar ? juce::Colours::transparentBlack : slider.findColour (juce::Slider::textBoxBackgroundColourId));
    label->setColour (juce::Label::outlineColourId, slider.findColour (juce::Slider::textBoxOutlineColourId));
    label->setColour (juce::TextEditor::textColourId, slider.findColour (juce::Slider::textBoxTextColourId));
    label->setColour (juce::TextEditor::backgroundColourId,
                      slider.findColour (juce::Slider::textBoxBackgroundColourId).withAlpha (bar ? 0.7f : 1.0f));
    label->setColour (juce::TextEditor::outlineColourId, slider.findColour (juce::Slider::textBoxOutlineColourId));
    label->setColour (juce::TextEditor::highlightColourId, slider.findColour (juce::Slider::textBoxHighlightColourId));

    // Each time an editor opens, it gets the label's justification and accepts at most six
    // characters from signedDecimalChars.
    label->onEditorShow = [label]
    {
        if (auto* editor = label->getCurrentTextEditor())
        {
            editor->setJustification (label->getJustificationType());
            editor->setInputRestrictions (6, signedDecimalChars);
        }
    };
    return label;
}
} // namespace Zorvan
