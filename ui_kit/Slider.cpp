/*
 * Builds the labelled slider: labels come from a shared set or the caller, and each layout type
 * wires their justification and look-and-feel, editable value labels whose typed numbers map back
 * to 0 to 1, and the value-to-text function. updateLabels reads the slider value and writes the
 * value texts and colours; resized puts the slider on top and the labels below. The nested
 * look-and-feel draws the track per type, and its extra instances serve as colour holders for
 * labels whose text colour follows the value.
 */
#include "ui_kit/Slider.h"

#include "plugin/SharedConstants.h"
#include "ui_kit/CrossfadeColours.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>

namespace Zorvan
{
namespace
{
// Height of the slider strip, and of the bottom strip the value boxes sit in.
constexpr int sliderHeight = 15;
constexpr int valueBoxWidth = 38;

const juce::StringArray& sharedLabelSet (int type)
{
    static const juce::StringArray none;
    // A type with no shared set gets an empty array, so that slider has no labels.
    return juce::isPositiveAndBelow (type, sharedStringArrays.size()) ? sharedStringArrays.getReference (type) : none;
}
} // namespace

//==============================================================================
Slider::SliderVisible::SliderVisible (juce::OwnedArray<juce::Label>& labelsOfOwner)
    : ownerLabels (labelsOfOwner)
{
}

void Slider::SliderVisible::visibilityChanged()
{
    juce::Slider::visibilityChanged();
    // The labels are the slider's siblings, not its children, so without this they would stay
    // visible when it is hidden.
    for (auto* label : ownerLabels)
        label->setVisible (isVisible());
}

//==============================================================================
void Slider::LookAndFeel::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height,
                                            float sliderPos, float, float, juce::Slider::SliderStyle,
                                            juce::Slider& drawn)
{
    // With a 15-pixel height the track is 3.75 thick for gain or pan and about 5 for balance,
    // never above 6.
    const float thickness = juce::jmin (6.0f, (float) height * (type == balance ? 0.333f : 0.25f));
    const float centreY = (float) height * 0.5f + (float) y;
    const juce::PathStrokeType stroke (thickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);

    const auto strokeLine = [&] (float fromX, float toX, juce::Colour colour)
    {
        juce::Path line;
        line.startNewSubPath (fromX, centreY);
        line.lineTo (toX, centreY);
        g.setColour (colour);
        g.strokePath (line, stroke);
    };

    const float left = (float) x, right = (float) (x + width);
    // The background spans the full width first; the value part is stroked over it.
    strokeLine (left, right, drawn.findColour (juce::Slider::backgroundColourId));

    const float value = (float) drawn.getValue();
    if (type == pan)
    {
        // Pan fills from the centre to the thumb, sky left of centre and rose right of it.
        strokeLine ((float) x + (float) width / 2.0f, sliderPos, value < 0.5f ? skyColour : roseColour);
    }
    else if (type == balance)
    {
        CrossfadeColours crossfade;
        crossfade.update (value);
        // Balance splits at the thumb, each side in its own crossfade colour.
        strokeLine (left, sliderPos, crossfade[0]);
        strokeLine (sliderPos, right, crossfade[1]);
    }
    else
    {
        strokeLine (left, sliderPos, drawn.findColour (juce::Slider::trackColourId));
    }

    // Balance draws a thumb 1.5 times the usual size.
    const float diameter = (float) getSliderThumbRadius (drawn) * (type == balance ? 1.5f : 1.0f);
    g.setColour (drawn.findColour (juce::Slider::thumbColourId));
    g.fillEllipse (juce::Rectangle<float> (diameter, diameter).withCentre ({ sliderPos, centreY }));
}

//==============================================================================
Slider::Slider (int layoutType)
    : Slider (layoutType, sharedLabelSet (layoutType))
{
}

Slider::Slider (int layoutType, const juce::StringArray& labelTexts)
    : type (layoutType)
{
    // The look-and-feel needs the type to pick its track drawing.
    mainLookAndFeel.type = type;

    for (const auto& text : labelTexts)
        labels.add (new juce::Label ({}, text));

    // Gain and pan boxes take up to six characters from signedDecimalChars; the balance shares
    // take at most three digits.
    if (type == gain || type == pan)
    {
        makeValueLabelEditable (1, 6, signedDecimalChars);
    }
    else if (type == balance)
    {
        makeValueLabelEditable (3, 3, integerChars);
        makeValueLabelEditable (4, 3, integerChars);
    }

    // Gets the label array by reference, so its visibility changes reach every label.
    slider = std::make_unique<SliderVisible> (labels);
    slider->setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    slider->setRange (0.0, 1.0, 0.0);
    // Double-click resets to 0.5: pan centre, an even balance, and about -6 dB for gain.
    slider->setDoubleClickReturnValue (true, 0.5);
    slider->setLookAndFeel (&mainLookAndFeel);
    addAndMakeVisible (*slider);

    switch (type)
    {
        case gain:
            for (auto* label : labels)
                label->setLookAndFeel (&mainLookAndFeel);
            setJustification (0, juce::Justification::left, &mainLookAndFeel);
            setJustification (1, juce::Justification::right, &mainLookAndFeel);
            // Typed decibels become gain: -6 gives about 0.501, -100 or below gives 0, and the
            // slider constrains anything above 0 dB to 1.
            setValueFromLabel (1, [] (double dB) { return dB > -100.0 ? std::pow (10.0, dB * 0.05) : 0.0; });
            slider->textFromValueFunction = [] (double x) { return gainText (x); };
            break;

        case pan:
            setJustification (0, juce::Justification::left, &mainLookAndFeel);
            // The side indicator has a look-and-feel of its own so updateLabels can recolour it
            // alone, and it lets clicks through to the value box laid over it.
            setJustification (2, juce::Justification::right, &indicatorLookAndFeel);
            if (auto* indicator = getLabel (2))
                indicator->setInterceptsMouseClicks (false, false);
            setJustification (1, juce::Justification::right, nullptr);
            // -100 maps to 0, 0 to 0.5 and +100 to 1.
            setValueFromLabel (1, [] (double percent) { return (percent + 100.0) / 200.0; });
            slider->textFromValueFunction = [] (double x) { return panText (x); };
            break;

        case balance:
            setJustification (0, juce::Justification::left, &mainLookAndFeel);
            setJustification (3, juce::Justification::left, &leftValueLookAndFeel);
            setJustification (2, juce::Justification::centred, &mainLookAndFeel);
            setJustification (4, juce::Justification::right, &rightValueLookAndFeel);
            setJustification (1, juce::Justification::right, &mainLookAndFeel);
            slider->textFromValueFunction = [] (double x) { return balanceText (x); };
            // Label 3 shows the left share, so 30 typed there sets 0.7; 30 typed in label 4 sets
            // 0.3.
            setValueFromLabel (3, [] (double percent) { return 1.0 - percent / 100.0; });
            setValueFromLabel (4, [] (double percent) { return percent / 100.0; });
            break;

        default:
            break;
    }

    for (auto* label : labels)
        addAndMakeVisible (label);
}

Slider::~Slider()
{
    slider->setLookAndFeel (nullptr);
    for (auto* label : labels)
        label->setLookAndFeel (nullptr);
}

void Slider::makeValueLabelEditable (int index, int maxLength, const juce::String& allowedChars)
{
    auto* label = getLabel (index);
    if (label == nullptr)
        return;

    // Editing starts on a single click, and leaving the editor keeps the typed text.
    label->setEditable (true, false, false);
    label->setKeyboardType (juce::TextInputTarget::numericKeyboard);
    // Set on each editor as it appears, because the label creates a new editor for every edit.
    label->onEditorShow = [label, maxLength, allowedChars]
    {
        if (auto* editor = label->getCurrentTextEditor())
            editor->setInputRestrictions (maxLength, allowedChars);
    };
}

void Slider::setValueFromLabel (int index, std::function<double (double)> valueOfNumber)
{
    auto* label = getLabel (index);
    if (label == nullptr)
        return;

    label->onTextChange = [this, label, valueOfNumber = std::move (valueOfNumber)]
    {
        // Text that is not a number reads as 0. updateLabels writes with dontSendNotification, so
        // its own rewrites never come back here.
        slider->setValue (valueOfNumber (label->getText().getDoubleValue()), juce::sendNotificationAsync);
    };
}

void Slider::setJustification (int index, juce::Justification justification, juce::LookAndFeel* look)
{
    if (auto* label = getLabel (index))
    {
        label->setJustificationType (justification);
        label->setLookAndFeel (look);
    }
}

//==============================================================================
juce::String Slider::gainText (double x)
{
    // 0.5 gives about -6.02 dB; a gain of 0 falls to the -100 dB floor, which Decibels::toString
    // shows as minus infinity.
    return juce::Decibels::toString (juce::Decibels::gainToDecibels (x));
}

juce::String Slider::panText (double x)
{
    // 0.25 gives 50% and 0.75 also 50%, since left values lose their sign; exactly 0.5 gives empty
    // text. The side label tells which side.
    const int percent = juce::roundToInt (200.0 * x - 100.0);
    if (x < 0.5)
        return juce::String (std::abs (percent)) + "%";
    if (x > 0.5)
        return juce::String (percent) + "%";
    return {};
}

juce::String Slider::balanceText (double x)
{
    // The left share: 0.3 gives 70%.
    return juce::String (juce::roundToInt (100.0 - 100.0 * x)) + "%";
}

void Slider::updateLabels()
{
    if (labels.isEmpty())
        return;

    const double x = slider->getValue();
    const auto show = [this] (int index, const juce::String& text)
    {
        if (auto* label = getLabel (index))
            label->setText (text, juce::dontSendNotification);
    };

    if (type == gain)
    {
        show (1, slider->getTextFromValue (x));
    }
    else if (type == pan)
    {
        show (1, slider->getTextFromValue (x));

        // 0 is left, 1 right and 2 exactly centred; this order indexes both the colours and
        // panLabels.
        const int side = x < 0.5 ? 0 : (x > 0.5 ? 1 : 2);
        const juce::Colour sideColours[] = { skyColour, roseColour, greyColour };
        indicatorLookAndFeel.setColour (juce::Label::textColourId, sideColours[side]);
        show (2, panLabels[side]);
        if (auto* indicator = getLabel (2))
            indicator->repaint();
    }
    else if (type == balance)
    {
        const float c = (float) x;
        CrossfadeColours crossfade;
        crossfade.update (c);
        // The left value takes crossfade[1] and the right crossfade[0], the reverse of the sides
        // the track drawing gives them.
        leftValueLookAndFeel.setColour (juce::Label::textColourId, crossfade[1]);
        rightValueLookAndFeel.setColour (juce::Label::textColourId, crossfade[0]);
        show (3, slider->getTextFromValue (c));
        show (4, slider->getTextFromValue (1.0f - c));
        // Repainted explicitly: a colour set on the look-and-feel does not redraw the label, and
        // setText does nothing when the text is unchanged.
        for (int index : { 3, 4 })
            if (auto* label = getLabel (index))
                label->repaint();
    }
}

void Slider::resized()
{
    auto area = getLocalBounds();
    const int half = area.getWidth() / 2;
    const int quarter = half / 2;
    // Taken from the whole bounds, so the value boxes overlap the caption row rather than taking
    // room of their own.
    auto bottom = getLocalBounds().removeFromBottom (sliderHeight);

    slider->setBounds (area.removeFromTop (sliderHeight));

    const auto place = [this] (int index, juce::Rectangle<int> bounds)
    {
        if (auto* label = getLabel (index))
            label->setBounds (bounds);
    };

    switch (type)
    {
        case gain:
            // With an odd width, say 101, both parts get 50 and one pixel stays unused.
            place (0, area.removeFromLeft (half));
            place (1, area.removeFromLeft (half));
            break;

        case pan:
            place (0, area.removeFromLeft (half));
            place (2, area.removeFromRight (half));
            // Keeps a 9-pixel margin on the right.
            bottom.removeFromRight (9);
            // A small box near the bottom-right corner, over the indicator.
            place (1, bottom.removeFromRight (valueBoxWidth));
            break;

        case balance:
            // The outer captions take a quarter each and the centre caption the rest: a width of
            // 200 gives 50, 50 and 100.
            place (0, area.removeFromLeft (quarter));
            place (1, area.removeFromRight (quarter));
            place (2, area);
            // The two value boxes sit 15 pixels in from each side of the bottom strip.
            bottom.removeFromLeft (15);
            place (3, bottom.removeFromLeft (valueBoxWidth));
            bottom.removeFromRight (15);
            place (4, bottom.removeFromRight (valueBoxWidth));
            break;

        default:
            break;
    }
}
} // namespace Zorvan
