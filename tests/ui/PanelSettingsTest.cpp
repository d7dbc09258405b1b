/*
 * Checks the settings panel's knobs and switches: their value readouts, the texts of labels and
 * switches with their design-space bounds, how the pan knob's tick ring lights, double-click reset
 * and the switch bar's colour. The readout and layout tests build the panels off screen with
 * PanelWindow(false), so they need no display. The click tests use WindowTest and are skipped
 * without one. Brightness and colour are judged by sampling pixels from rendered images.
 */
#include "ui/PanelTestSupport.h"

#include <gtest/gtest.h>

using namespace PanelTest;

namespace
{
using Settings = Zorvan::Pavlore::Panel::Settings::CorvanthilSetting<PavloreCorvanthilAudioProcessor, StandInEditor>;
using LookAndFeelLR = Zorvan::Pavlore::Panel::Settings::LookAndFeelLR;

TEST (PanelSettingsTexts, PanAndReferenceKnobsShowTheirReadouts)
{
    // With false the window stays off the desktop, since converting values to text needs no
    // display.
    PanelWindow window (false);
    auto& settings = window.settings();

    // A pan value v reads L = (1 − v) × 100 and R = v × 100 with two decimals; for example, 0.25
    // gives L = 75.00% and R = 25.00%.
    const std::pair<double, const char*> pans[] { { 0.5, "L = 50.00%, R = 50.00%" }, { 0.0, "L = 100.00%, R = 0.00%" },
                                                  { 0.25, "L = 75.00%, R = 25.00%" }, { 1.0, "L = 0.00%, R = 100.00%" } };
    for (auto* knob : { settings.dryPanningKnob_.get(), settings.harmony1PanningKnob_.get(), settings.harmony2PanningKnob_.get() })
        for (const auto& [value, text] : pans)
            EXPECT_EQ (knob->getTextFromValue (value), text) << value;

    // The reference frequency maps 0..1 onto 400..480, so 0.5 gives 440 and 0.0125 gives 400 +
    // 0.0125 × 80 = 401.
    const std::pair<double, const char*> pitches[] { { 0.5, "440" }, { 0.0125, "401" }, { 0.0, "400" }, { 1.0, "480" } };
    for (const auto& [value, text] : pitches)
        EXPECT_EQ (settings.referenceFrequencyKnob_->getTextFromValue (value), text) << value;

    // The delay readout shows three decimals.
    EXPECT_EQ (settings.harmony1DelayKnob_->getTextFromValue (0.25), "0.250");
}

TEST (PanelSettingsTexts, LabelsAndSwitchesCarryTheirTextsAndPlaces)
{
    PanelWindow window (false);
    auto& s = window.settings();
    EXPECT_EQ (s.getComponentID(), "FXSETTINGS");

    // Bounds are relative to each component's parent, in the panel's 530-wide design space;
    // entries with empty text are knobs, whose bounds alone are checked.
    const std::tuple<juce::Component*, juce::String, juce::Rectangle<int>> expected[] {
        { s.referenceFrequencyLabel_.get(), "REF. FREQ.", { 5, 51, 60, 20 } },
        { s.dryPanningLabel_.get(), "DRY", { 145, 1, 30, 20 } },
        { s.harmony1PanningLabel_.get(), "H1", { 175, 1, 30, 20 } },
        { s.harmony2PanningLabel_.get(), "H2", { 205, 1, 30, 20 } },
        { s.harmony1DelayLabel_.get(), "H1", { 265, 1, 30, 20 } },
        { s.harmony2DelayLabel_.get(), "H2", { 295, 1, 30, 20 } },
        { s.panningLabel_.get(), "PANNING", { 145, 51, 90, 20 } },
        { s.delayLabel_.get(), "DELAY", { 265, 51, 60, 20 } },
        { s.lowpassDryInToggle_.get(), "LPF DRY IN", { 445, 1, 80, 30 } },
        { s.linkOnToggle_.get(), "LR PITCH TRACKER LINK", { 385, 31, 140, 30 } },
        { s.referenceFrequencyKnob_.get(), {}, { 20, 21, 30, 30 } },
        { s.dryPanningKnob_.get(), {}, { 145, 21, 30, 30 } },
        { s.harmony2DelayKnob_.get(), {}, { 295, 21, 30, 30 } },
    };
    for (const auto& [component, text, bounds] : expected)
    {
        EXPECT_EQ (component->getBounds(), bounds) << text;
        if (auto* label = dynamic_cast<juce::Label*> (component))
        {
            EXPECT_EQ (label->getText(), text);
        }
        // A toggle keeps its text on its inner button, not on the wrapper component.
        if (auto* toggle = dynamic_cast<Settings::Toggle*> (component))
        {
            EXPECT_EQ (toggle->button_->getButtonText(), text);
        }
    }
}

/** Brightness of the knob's picture at an angle (clockwise from straight
    up) on the tick ring. */
float tickBrightness (juce::Slider& knob, float degrees)
{
    juce::Image image (juce::Image::ARGB, knob.getWidth(), knob.getHeight(), true);
    {
        juce::Graphics g (image);
        // Painting over black makes a dim tick read darker than a lit one.
        g.fillAll (juce::Colours::black);
        knob.paintEntireComponent (g, false);
    }
    // The sampled ring lies at half the smaller side, less 6, plus 4; for the 120 by 120 knob
    // below that is 60 − 6 + 4 = 58 pixels from the centre.
    const float radius = (float) juce::jmin (knob.getWidth() / 2, knob.getHeight() / 2) - 6.0f + 4.0f;
    const float angle = juce::degreesToRadians (degrees);
    // Using sin for x and minus cos for y measures the angle clockwise from straight up, because
    // screen y grows downward.
    const int x = juce::roundToInt ((float) knob.getWidth() * 0.5f + radius * std::sin (angle));
    const int y = juce::roundToInt ((float) knob.getHeight() * 0.5f - radius * std::cos (angle));
    return image.getPixelAt (x, y).getBrightness();
}

TEST (PanelSettingsLook, PanTicksLightOnTheSideTheValueLeansTo)
{
    PanelWindow window (false);
    auto& knob = *window.settings().dryPanningKnob_;
    knob.setBounds (0, 0, 120, 120);

    struct Case { double value; float leftAlpha; float rightAlpha; };
    // Each case is the value, then the expected alpha of the left and right ticks; the resting
    // side stays at 0.333 and the side the value leans to rises linearly, so 0.75 gives 0.333 +
    // 0.5 × 0.667 = 0.6665.
    const Case cases[] { { 0.5, 0.333f, 0.333f }, { 0.75, 0.333f, 0.6665f }, { 1.0, 0.333f, 1.0f }, { 0.0, 1.0f, 0.333f } };
    const float fullGrey = Zorvan::greyColour.getBrightness();
    for (const auto& c : cases)
    {
        knob.setValue (c.value, juce::dontSendNotification);
        // Three angles on each side sample separate ticks, and the result is compared against grey
        // scaled by the alpha, within 0.03 of brightness.
        for (float degrees : { -135.0f, -75.0f, -15.0f })
            EXPECT_NEAR (tickBrightness (knob, degrees), fullGrey * c.leftAlpha, 0.03f) << c.value << " at " << degrees;
        for (float degrees : { 15.0f, 75.0f, 135.0f })
            EXPECT_NEAR (tickBrightness (knob, degrees), fullGrey * c.rightAlpha, 0.03f) << c.value << " at " << degrees;
    }
}

using PanelSettingsWindow = WindowTest;

TEST_F (PanelSettingsWindow, DoubleClickReturnsEachKnobToItsRestingValue)
{
    auto& s = window->settings();
    // Pans rest at the centre 0.5, delays at 0, and the reference at 0.5, which reads 440.
    const std::pair<juce::Slider*, double> knobs[] {
        { s.dryPanningKnob_.get(), 0.5 },        { s.harmony1PanningKnob_.get(), 0.5 }, { s.harmony2PanningKnob_.get(), 0.5 },
        { s.harmony1DelayKnob_.get(), 0.0 },     { s.harmony2DelayKnob_.get(), 0.0 },   { s.referenceFrequencyKnob_.get(), 0.5 },
    };
    for (const auto& [knob, resting] : knobs)
    {
        // Each knob is first moved to 0.8 so that the reset can be seen.
        knob->setValue (0.8, juce::dontSendNotification);
        // A count of 2 sends a real double click through xdotool.
        ASSERT_TRUE (window->click (*knob, 2));
        EXPECT_NEAR (knob->getValue(), resting, 1.0e-6) << knob->getName();
    }
}

TEST_F (PanelSettingsWindow, ClickingASwitchFlipsItAndItsBar)
{
    auto& button = *window->settings().lowpassDryInToggle_->button_;
    auto barColour = [&]
    {
        // Samples the pixel at mid-width, 20 down, where an active switch is expected to be
        // orange.
        return KitTest::snapshot (button).getPixelAt (button.getWidth() / 2, 20);
    };
    // The switch starts off, so the first check expects no orange.
    ASSERT_FALSE (button.getToggleState());
    EXPECT_NE (barColour(), Zorvan::orangeColour);

    ASSERT_TRUE (window->click (button));
    EXPECT_TRUE (button.getToggleState());
    EXPECT_EQ (barColour(), Zorvan::orangeColour);

    ASSERT_TRUE (window->click (button));
    EXPECT_FALSE (button.getToggleState());
    EXPECT_NE (barColour(), Zorvan::orangeColour);
}
} // namespace
