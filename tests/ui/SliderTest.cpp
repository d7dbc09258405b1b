// The composite slider: value texts of its three layouts, labels rewritten
// from the value and values typed into labels, the layout of its labels,
// the balance colours, and label sets that hold fewer labels than a layout
// uses (the shipped sets hold none).

#include "KitTestSupport.h"

#include "plugin/SharedConstants.h"
#include "ui_kit/CrossfadeColours.h"
#include "ui_kit/Slider.h"

#include <gtest/gtest.h>

using Zorvan::Slider;

namespace
{
// Each set has as many entries as its layout places labels (gain 2, pan 3, balance 5, as the
// layout test checks); index 0 is the name, and the empty entries are the labels the slider writes
// from its value.
const juce::StringArray gainLabels { "GAIN", "" };
const juce::StringArray panLabelSet { "PAN", "", "" };
const juce::StringArray balanceLabels { "LEFT", "RIGHT", "BALANCE", "", "" };

// Reads the colour off the label itself, so the checks compare what the label paints with,
// whatever the slider stored elsewhere.
juce::Colour labelTextColour (Slider& s, int index)
{
    return s.getLabel (index)->findColour (juce::Label::textColourId);
}
} // namespace

TEST (Slider, ValueTextsOfTheThreeLayouts)
{
    struct Case { const char* layout; double value; const char* text; };
    // The expected texts fit 20·log10(value) for gain (0.5 gives -6.02 dB, and 1e-5 or less shows
    // -INF), twice the distance from the centre for pan (0.25 gives |0.25 − 0.5| × 200 = 50%, the
    // centre itself shows nothing), and (1 − value) × 100 for balance (0.3 gives 70%).
    const Case cases[] = {
        { "gain", 1.0, "+0.00 dB" },
        { "gain", 0.5, "-6.02 dB" },
        { "gain", 2.0, "+6.02 dB" },
        { "gain", 1.0e-5, "-INF dB" },
        { "gain", 0.0, "-INF dB" },
        { "pan", 0.25, "50%" },
        { "pan", 0.75, "50%" },
        { "pan", 0.0, "100%" },
        { "pan", 1.0, "100%" },
        { "pan", 0.5, "" },
        { "balance", 0.3, "70%" },
        { "balance", 0.0, "100%" },
        { "balance", 1.0, "0%" },
    };

    for (const auto& c : cases)
    {
        const juce::String layout (c.layout);
        // The text functions are static, so this test needs no component and no GUI initialiser.
        const auto text = layout == "gain" ? Slider::gainText (c.value)
                        : layout == "pan" ? Slider::panText (c.value) : Slider::balanceText (c.value);
        EXPECT_EQ (text, juce::String (c.text)) << c.layout << " at " << c.value;
    }
}

TEST (Slider, PanLabelsShowMagnitudeAndSideInItsColour)
{
    // Labels are components, so the initialiser must be made before the slider and outlive it.
    juce::ScopedJuceInitialiser_GUI gui;

    struct Case { double value; const char* text; const char* side; juce::Colour colour; };
    const Case cases[] = {
        { 0.25, "50%", "L", Zorvan::skyColour },
        { 0.75, "50%", "R", Zorvan::roseColour },
        { 0.5, "", "CENTER", Zorvan::greyColour },
    };

    // One slider serves every case, so each case also shows that updateLabels overwrites the text
    // and colour the previous case left.
    Slider pan (Slider::pan, panLabelSet);
    for (const auto& c : cases)
    {
        pan.getSlider().setValue (c.value, juce::dontSendNotification);
        // The value is set without notification, so the labels change only through the explicit
        // updateLabels call.
        pan.updateLabels();
        EXPECT_EQ (pan.getLabel (1)->getText(), juce::String (c.text));
        EXPECT_EQ (pan.getLabel (2)->getText(), juce::String (c.side));
        EXPECT_EQ (labelTextColour (pan, 2), c.colour) << c.side;
        EXPECT_EQ (pan.getLabel (0)->getText(), "PAN");
    }
    // Both flags start true, so the checks pass only if the call writes false into each.
    bool clicks = true, childClicks = true;
    pan.getLabel (2)->getInterceptsMouseClicks (clicks, childClicks);
    EXPECT_FALSE (clicks);
    EXPECT_FALSE (childClicks);
}

TEST (Slider, NumbersTypedIntoValueLabelsSetTheSlider)
{
    juce::ScopedJuceInitialiser_GUI gui;

    struct Case { int layout; int label; const char* typed; double value; };
    // Typed dB go back through 10^(dB/20): -6.0206 gives 0.5, and -100 gives a value the tolerance
    // of 1e-6 lets through only at 0. Pan text -50 gives 0.5 + (-50)/200 = 0.25. Balance label 3
    // takes (1 − value) × 100 and label 4 takes value × 100, so 70 and 30 both give 0.3, and 250
    // would give 2.5 but stops at the maximum of 1.
    const Case cases[] = {
        { Slider::gain, 1, "-6.0206", 0.5 },
        { Slider::gain, 1, "0", 1.0 },
        { Slider::gain, 1, "-100", 0.0 },
        { Slider::gain, 1, "abc", 1.0 },   // no number counts as 0 dB
        { Slider::pan, 1, "-50", 0.25 },
        { Slider::pan, 1, "50", 0.75 },
        { Slider::pan, 1, "centre", 0.5 },
        { Slider::balance, 3, "70", 0.3 },
        { Slider::balance, 4, "30", 0.3 },
        { Slider::balance, 4, "250", 1.0 }, // limited by the range
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.layout) + " label " + juce::String (c.label) + " <- " + c.typed);
        const auto& texts = c.layout == Slider::gain ? gainLabels : c.layout == Slider::pan ? panLabelSet : balanceLabels;
        Slider s (c.layout, texts);
        // No case expects 0.123, so every case, "abc" and "centre" included, shows that the typed
        // text moved the slider.
        s.getSlider().setValue (0.123, juce::dontSendNotification);
        // A synchronous notification runs the label's listener before the check below, without a
        // message loop.
        s.getLabel (c.label)->setText (c.typed, juce::sendNotificationSync);
        EXPECT_NEAR (s.getSlider().getValue(), c.value, 1.0e-6);
    }
}

TEST (Slider, ValueLabelsAreEditableOnASingleClickWithRestrictedInput)
{
    juce::ScopedJuceInitialiser_GUI gui;

    struct Case { int layout; int label; const char* typed; const char* kept; };
    // Gain and pan editors keep digits, the minus sign and the dot ("-12.5dB7" loses "dB"); the
    // balance share editors keep digits only and at most three ("1234" keeps "123", "-5.5" keeps
    // "55").
    const Case cases[] = {
        { Slider::gain, 1, "-12.5dB7", "-12.57" },
        { Slider::pan, 1, "x-45.25", "-45.25" },
        { Slider::balance, 3, "1234", "123" },
        { Slider::balance, 4, "-5.5", "55" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.typed);
        const auto& texts = c.layout == Slider::gain ? gainLabels : c.layout == Slider::pan ? panLabelSet : balanceLabels;
        Slider s (c.layout, texts);
        auto* label = s.getLabel (c.label);
        EXPECT_TRUE (label->isEditableOnSingleClick());
        EXPECT_FALSE (label->isEditableOnDoubleClick());

        // The editor exists only while shown, so it is created here and checked for null before
        // use.
        label->showEditor();
        auto* editor = label->getCurrentTextEditor();
        ASSERT_NE (editor, nullptr);
        // Cleared first so only the typed characters are kept or dropped; insertTextAtCaret goes
        // through the editor's input filter, which setText would not.
        editor->setText ({}, false);
        editor->insertTextAtCaret (c.typed);
        EXPECT_EQ (editor->getText(), juce::String (c.kept));
    }
}

TEST (Slider, BalanceSharesAndTheirColoursFollowTheValue)
{
    juce::ScopedJuceInitialiser_GUI gui;
    Slider balance (Slider::balance, balanceLabels);
    balance.getSlider().setValue (0.3, juce::dontSendNotification);
    // With the value at 0.3, label 3 shows the 70% share and label 4 the 30% share.
    balance.updateLabels();

    EXPECT_EQ (balance.getLabel (3)->getText(), "70%");
    EXPECT_EQ (balance.getLabel (4)->getText(), "30%");

    Zorvan::CrossfadeColours colours;
    // colours[0] belongs to label 4 and colours[1] to label 3, so at 0.3 the 70% label is the one
    // nearer orange, as the crossfade test's ends show.
    colours.update (0.3f);
    EXPECT_EQ (labelTextColour (balance, 4), colours[0]);
    EXPECT_EQ (labelTextColour (balance, 3), colours[1]);

    // Measured on the painted track: left of the thumb in label 4's colour,
    // right of it in label 3's.
    balance.setSize (200, 40);
    const auto image = KitTest::snapshot (balance);
    // Row 7 lies inside the slider's top 15 rows; the thumb sits near 0.3 × 200 = 60, so x = 20 is
    // left of it and x = 180 right of it.
    const int trackY = 7;
    EXPECT_EQ (image.getPixelAt (20, trackY), labelTextColour (balance, 4));
    EXPECT_EQ (image.getPixelAt (180, trackY), labelTextColour (balance, 3));
}

TEST (Slider, CrossfadeLeansTheLargerShareToOrange)
{
    struct Case { float c; juce::Colour first; juce::Colour second; };
    // Values below 0 act as 0 and above 1 as 1, and at 0.5 both colours are equal.
    const Case cases[] = {
        { 0.0f, Zorvan::greyColour, Zorvan::orangeColour },
        { 1.0f, Zorvan::orangeColour, Zorvan::greyColour },
        { -3.0f, Zorvan::greyColour, Zorvan::orangeColour },
        { 7.0f, Zorvan::orangeColour, Zorvan::greyColour },
    };

    for (const auto& c : cases)
    {
        Zorvan::CrossfadeColours colours;
        colours.update (c.c);
        EXPECT_EQ (colours[0], c.first) << c.c;
        EXPECT_EQ (colours[1], c.second) << c.c;
    }

    Zorvan::CrossfadeColours even;
    even.update (0.5f);
    EXPECT_EQ (even[0], even[1]);
}

TEST (Slider, LabelsAreLaidOutUnderTheSliderByLayout)
{
    juce::ScopedJuceInitialiser_GUI gui;
    using R = juce::Rectangle<int>;

    struct Case { int layout; const juce::StringArray* texts; std::vector<R> labels; };
    // In a 200 × 40 slider the linear slider takes the top 15 rows and the labels share the 25
    // below; the 38 × 15 labels sit in the bottom 15 rows, over part of a wider label.
    const Case cases[] = {
        { Slider::gain, &gainLabels, { R (0, 15, 100, 25), R (100, 15, 100, 25) } },
        { Slider::pan, &panLabelSet, { R (0, 15, 100, 25), R (153, 25, 38, 15), R (100, 15, 100, 25) } },
        { Slider::balance, &balanceLabels,
          { R (0, 15, 50, 25), R (150, 15, 50, 25), R (50, 15, 100, 25), R (15, 25, 38, 15), R (147, 25, 38, 15) } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.layout);
        Slider s (c.layout, *c.texts);
        s.setBounds (0, 0, 200, 40);
        EXPECT_EQ (s.getSlider().getBounds(), R (0, 0, 200, 15));
        for (size_t i = 0; i < c.labels.size(); ++i)
            EXPECT_EQ (s.getLabel ((int) i)->getBounds(), c.labels[i]) << "label " << i;
    }
}

TEST (Slider, MissingLabelsAreSkippedEverywhere)
{
    juce::ScopedJuceInitialiser_GUI gui;

    struct Case { int layout; juce::StringArray texts; };
    // Sets shorter than the layout uses: layout, label update and painting must still run, and
    // getLabel is bounded by the set's size rather than the layout's count.
    const Case cases[] = {
        { Slider::gain, {} },       // the shipped label sets are empty
        { Slider::pan, {} },
        { Slider::balance, {} },
        { Slider::gain, { "GAIN" } },
        { Slider::pan, { "PAN", "" } },
        { Slider::balance, { "L", "R", "BAL", "" } },
        { 7, { "X", "Y" } },        // no such layout: only the slider is placed
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.layout) + " with " + juce::String (c.texts.size()) + " labels");
        Slider s (c.layout, c.texts);
        s.setBounds (0, 0, 200, 40);
        s.getSlider().setValue (0.3, juce::dontSendNotification);
        s.updateLabels();
        // One past the set's last index and -1 are both out of range, whatever the layout would
        // place.
        EXPECT_EQ (s.getLabel (c.texts.size()), nullptr);
        EXPECT_EQ (s.getLabel (-1), nullptr);
        EXPECT_EQ (KitTest::snapshot (s).getWidth(), 200);
    }

    // The one-argument constructor uses the shipped sets, which hold no labels; -1 and 3 are
    // layouts outside the three known ones.
    for (int layout : { 0, 1, 2, -1, 3 })
    {
        Slider shipped (layout);
        shipped.setBounds (0, 0, 100, 30);
        shipped.updateLabels();
        EXPECT_EQ (shipped.getLabel (0), nullptr);
    }
}

TEST (Slider, HidingTheSliderHidesItsLabels)
{
    juce::ScopedJuceInitialiser_GUI gui;
    Slider s (Slider::balance, balanceLabels);

    // Only the inner slider's visibility changes, so the labels must follow it on their own.
    s.getSlider().setVisible (false);
    for (int i = 0; i < balanceLabels.size(); ++i)
        EXPECT_FALSE (s.getLabel (i)->isVisible()) << i;

    s.getSlider().setVisible (true);
    for (int i = 0; i < balanceLabels.size(); ++i)
        EXPECT_TRUE (s.getLabel (i)->isVisible()) << i;
}

TEST (Slider, LinearSliderRunsZeroToOneWithoutTextBoxAndReturnsToTheMiddle)
{
    juce::ScopedJuceInitialiser_GUI gui;

    // The double-click value of 0.5 is the centre of pan, an even balance, and -6.02 dB of gain.
    for (int layout : { 0, 1, 2 })
    {
        Slider s (layout, balanceLabels);
        auto& linear = s.getSlider();
        EXPECT_EQ (linear.getSliderStyle(), juce::Slider::LinearHorizontal);
        EXPECT_EQ (linear.getTextBoxPosition(), juce::Slider::NoTextBox);
        EXPECT_EQ (linear.getMinimum(), 0.0);
        EXPECT_EQ (linear.getMaximum(), 1.0);
        EXPECT_EQ (linear.getInterval(), 0.0);
        EXPECT_TRUE (linear.isDoubleClickReturnEnabled());
        EXPECT_EQ (linear.getDoubleClickReturnValue(), 0.5);
        // Labels sit above the slider.
        EXPECT_GT (s.getIndexOfChildComponent (s.getLabel (0)), s.getIndexOfChildComponent (&linear));
    }
}
