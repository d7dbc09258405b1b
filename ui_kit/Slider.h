#pragma once

#include "ui_kit/LookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace Zorvan
{
/** A horizontal linear slider on 0 to 1 with a row of labels under it, in one
    of three layouts:

    - gain: label 0 a caption, label 1 the editable decibel value;
    - pan: label 0 a caption, label 1 the editable percentage, label 2 the
      side ("L", "R" or "CENTER") in its side's colour;
    - balance: labels 0 to 2 captions, labels 3 and 4 the editable left and
      right shares, whose colours cross-fade with the balance.

    Labels the label set does not hold are simply absent: every use of a
    label skips the missing ones. The owner calls updateLabels after the value
    changes, typically from the slider's onValueChange. */
class Slider : public juce::Component
{
public:
    enum Type : int { gain = 0, pan = 1, balance = 2 };

    /** The linear slider; shows and hides its owner's labels with itself. */
    class SliderVisible : public juce::Slider
    {
    public:
        explicit SliderVisible (juce::OwnedArray<juce::Label>& labelsOfOwner);
        void visibilityChanged() override;

    private:
        juce::OwnedArray<juce::Label>& ownerLabels;
    };

    /** Draws the slider horizontally, with a track that depends on the
        layout type; also carries label colours for the labels that use it. */
    class LookAndFeel : public Zorvan::LookAndFeel
    {
    public:
        void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height,
                               float sliderPos, float minSliderPos, float maxSliderPos,
                               juce::Slider::SliderStyle, juce::Slider&) override;

        int type = gain;
    };

    /** Labels from the shared label set of this type (none when there is no
        set for it). */
    explicit Slider (int type);
    /** Labels with the given texts, in order. */
    Slider (int type, const juce::StringArray& labelTexts);
    ~Slider() override;

    juce::Slider& getSlider() noexcept { return *slider; }
    /** The label at index, or nullptr when there is no such label. */
    juce::Label* getLabel (int index) const noexcept { return labels[index]; }
    void updateLabels();

    void resized() override;

    /** The value texts of the three layouts for a slider value x. */
    static juce::String gainText (double x);
    static juce::String panText (double x);
    static juce::String balanceText (double x);

private:
    void makeValueLabelEditable (int index, int maxLength, const juce::String& allowedChars);
    void setValueFromLabel (int index, std::function<double (double)> valueOfNumber);
    void setJustification (int index, juce::Justification, juce::LookAndFeel* look);

    int type;
    LookAndFeel mainLookAndFeel, indicatorLookAndFeel, leftValueLookAndFeel, rightValueLookAndFeel;
    juce::OwnedArray<juce::Label> labels;
    std::unique_ptr<SliderVisible> slider;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Slider)
};
} // namespace Zorvan
