#include "ui_kit/ZorvanKnob.h"

#include <cmath>

ZorvanKnob::ZorvanKnob (const juce::String& name)
    : juce::Slider (name)
{
    setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    setRange (0.0, 1.0, 0.0);
    setSliderStyle (juce::Slider::RotaryVerticalDrag);
}

void ZorvanKnob::setStep (double step)
{
    setRange (0.0, 1.0, step);
}

void ZorvanKnob::setImage (juce::Image newFilmstrip, int newFrameCount)
{
    filmstrip = std::move (newFilmstrip);

    // A count below 1 has no frame height, and more frames than rows leaves
    // frames of no height: such a strip is treated as absent rather than
    // dividing by it or drawing nothing.
    if (filmstrip.isValid() && newFrameCount >= 1 && newFrameCount <= filmstrip.getHeight())
    {
        frameCount = newFrameCount;
        frameHeight = filmstrip.getHeight() / frameCount;
        frameWidth = filmstrip.getWidth();
    }
    else
    {
        frameCount = 0;
    }

    repaint();
}

int ZorvanKnob::frameIndexFor (double value, double minimum, double maximum, int frames)
{
    if (frames < 1)
        return 0;

    const double span = maximum - minimum;
    const double proportion = span > 0.0 ? (value - minimum) / span : 0.0;

    // The ceiling, not the rounding: the knob leaves its bottom frame as soon
    // as it leaves its minimum.
    const double position = std::ceil ((double) (frames - 1) * proportion);

    if (! (position > 0.0))
        return 0;

    return position >= (double) (frames - 1) ? frames - 1 : (int) position;
}

int ZorvanKnob::getCurrentFrameIndex() const
{
    return frameIndexFor (getValue(), getMinimum(), getMaximum(), frameCount);
}

void ZorvanKnob::paint (juce::Graphics& g)
{
    if (filmstrip.isValid() && frameCount > 0)
    {
        g.drawImage (filmstrip, 0, 0, getWidth(), getHeight(),
                     0, getCurrentFrameIndex() * frameHeight, frameWidth, frameHeight);
    }
    else if (getWidth() == getHeight())
    {
        paintVectorKnob (g);
    }
    else
    {
        paintValueBox (g);
    }
}

void ZorvanKnob::paintVectorKnob (juce::Graphics& g)
{
    const auto width = (float) getWidth();
    const auto height = (float) getHeight();

    g.setColour (juce::Colours::white);

    const auto ring = getLocalBounds().reduced (juce::roundToInt (width * 0.075f),
                                                juce::roundToInt (height * 0.075f)).toFloat();
    g.drawEllipse (ring, height * 0.075f);

    const float pointerSize = juce::jmin (height * 0.1f, width * 0.1f);
    juce::Path pointer;
    pointer.addRoundedRectangle (width * 0.225f, -pointerSize * 0.5f, 2.0f * pointerSize, pointerSize,
                                 juce::jmax (0.4f * pointerSize, 1.0f));

    // 300 degrees of travel, from about seven o'clock through twelve to five.
    const auto angle = (float) getValue() * 5.2359877f - 4.1887903f;
    g.fillPath (pointer, juce::AffineTransform::rotation (angle).translated (width * 0.5f, height * 0.5f));
}

void ZorvanKnob::paintValueBox (juce::Graphics& g)
{
    g.fillAll (juce::Colours::white);
    g.setColour (juce::Colours::black);
    g.setFont (juce::Font (32.0f));
    g.drawFittedText (getTextFromValue (getValue()), getLocalBounds(), juce::Justification::centred, 1);
}
