// Which frame of its filmstrip a knob paints, read back from the pixels of a
// synthetic strip whose frame k is painted in a colour of its own.

#include "KitTestSupport.h"

#include "ui_kit/ZorvanKeyKnob.h"
#include "ui_kit/ZorvanKnob.h"
#include "ui_kit/ZorvanKnob10.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
// Returns the frame whose colour is at the knob's centre. The strip test expects -1 when no frame
// colour appears there.
int paintedFrame (ZorvanKnob& knob, int frameCount)
{
    return KitTest::frameOfColour (KitTest::centrePixel (knob), frameCount);
}

// The threshold of 200 per channel lets anti-aliased, nearly white pixels of the ring and pointer
// count as white.
bool isWhite (juce::Colour c) { return c.getAlpha() > 200 && c.getRed() > 200 && c.getGreen() > 200 && c.getBlue() > 200; }
} // namespace

// With 101 frames there are 100 steps. The frame index is the position times 100, rounded up. For
// example, 0.005 gives 0.5, which rounds up to frame 1, and 0.07 gives slightly more than 7, which
// rounds up to 8. The expected index must agree both with the painted colour and with
// getCurrentFrameIndex.
TEST (KitKnobFrame, FrameIsTheCeilingOfThePositionAcrossTheStrip)
{
    struct Case { double value; int frame; };
    const Case cases[] = {
        { 0.0, 0 },
        { 0.005, 1 },  // leaves the bottom frame as soon as it leaves 0
        { 0.01, 1 },
        { 0.07, 8 },   // 100 x 0.07 is just above 7 in double precision
        { 0.5, 50 },
        { 0.995, 100 },
        { 1.0, 100 },
    };

    ZorvanKnob knob ("knob_");
    knob.setBounds (0, 0, 20, 20);
    // The 4 x 4 frames are scaled up over the 20 x 20 knob.
    knob.setImage (KitTest::makeStrip (101, 4, 4), 101);

    for (const auto& c : cases)
    {
        knob.setValue (c.value, juce::dontSendNotification);
        EXPECT_EQ (paintedFrame (knob, 101), c.frame) << "value " << c.value;
        EXPECT_EQ (knob.getCurrentFrameIndex(), c.frame) << "value " << c.value;
    }
}

// Requested values are snapped to the knob's interval before the frame and the name are read. For
// example, 0.5 would be 5.5 steps, but it is snapped to step 6, which shows frame 6 and "F#".
TEST (KitKnobFrame, KeyKnobShowsTheFrameAndNameOfItsSnappedPosition)
{
    struct Case { double requested; int frame; const char* text; };
    const Case cases[] = {
        { 0.0, 0, "C" },
        { 3.0 / 11.0, 3, "D#" },
        { 0.5, 6, "F#" },    // 5.5 steps: the slider snaps to a whole step first
        { 1.0, 11, "B" },
    };

    ZorvanKeyKnob knob ("keyKnob_");
    knob.setBounds (0, 0, 24, 24);
    knob.setImage (KitTest::makeStrip (12, 6, 6), 12);

    for (const auto& c : cases)
    {
        knob.setValue (c.requested, juce::dontSendNotification);
        EXPECT_EQ (paintedFrame (knob, 12), c.frame) << "value " << c.requested;
        EXPECT_EQ (knob.getTextFromValue (knob.getValue()), juce::String (c.text)) << "value " << c.requested;
    }
}

// frameIndexFor is static and must return an index in 0 to frames - 1 for any input. NaN, empty or
// inverted ranges, and frame counts below 2 give 0. Values above the range give the last frame. In
// the case of 1e300 over a range of 1e-300, the quotient overflows to infinity and still gives
// frame 11.
TEST (KitKnobFrame, FrameStaysInsideTheStripForAnyInput)
{
    const auto nan = std::numeric_limits<double>::quiet_NaN();
    const auto inf = std::numeric_limits<double>::infinity();

    struct Case { double value, minimum, maximum; int frames; int frame; };
    const Case cases[] = {
        { 0.5, 0.0, 1.0, 12, 6 },
        { nan, 0.0, 1.0, 12, 0 },
        { 0.5, 1.0, 1.0, 12, 0 },    // a range of no width
        { 0.5, 1.0, 0.0, 12, 0 },    // an inverted range
        { -3.0, 0.0, 1.0, 12, 0 },
        { 7.0, 0.0, 1.0, 12, 11 },
        { inf, 0.0, 1.0, 12, 11 },
        { -inf, 0.0, 1.0, 12, 0 },
        { 1.0e300, 0.0, 1.0e-300, 12, 11 },
        { 0.7, 0.0, 1.0, 1, 0 },
        { 0.7, 0.0, 1.0, 0, 0 },
        { 0.7, 0.0, 1.0, -4, 0 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (ZorvanKnob::frameIndexFor (c.value, c.minimum, c.maximum, c.frames), c.frame)
            << c.value << " in " << c.minimum << ".." << c.maximum << " over " << c.frames;
}

// A count above the 16 rows of the strip would leave frames less than one row high. Any rejected
// count sets the frame count to 0, and the knob falls back to the vector drawing.
TEST (KitKnobFrame, FrameCountBelowOneOrAboveTheRowCountMeansNoFilmstrip)
{
    // The strip has 4 frames of 4 rows: 16 rows in all.
    for (int frames : { 0, -1, -101, 17, 1000 })
    {
        ZorvanKnob knob ("knob_");
        knob.setBounds (0, 0, 20, 20);
        knob.setImage (KitTest::makeStrip (4, 4, 4), frames);
        knob.setValue (0.9, juce::dontSendNotification);

        EXPECT_EQ (knob.getFrameCount(), 0) << frames;
        // The vector knob's centre is empty; no frame colour appears there.
        EXPECT_EQ (paintedFrame (knob, 4), -1) << frames;
    }
}

// Clearing the image drops the frame count to 0 but keeps the previous frame height and width.
TEST (KitKnobFrame, ANullImageFallsBackToTheVectorKnobAndKeepsOldFrameSizes)
{
    ZorvanKnob knob ("knob_");
    knob.setBounds (0, 0, 20, 20);
    knob.setImage (KitTest::makeStrip (10, 8, 5), 10);
    EXPECT_EQ (knob.getFrameHeight(), 5);
    EXPECT_EQ (knob.getFrameWidth(), 8);

    knob.setImage ({}, 10);
    EXPECT_EQ (knob.getFrameCount(), 0);
    EXPECT_EQ (knob.getFrameHeight(), 5);
    EXPECT_EQ (paintedFrame (knob, 10), -1);
}

TEST (KitKnobFrame, FrameIsStretchedOverTheWholeKnob)
{
    ZorvanKnob knob ("knob_");
    knob.setBounds (0, 0, 37, 53);
    // Value 0.5 over 3 frames is 0.5 of 2 steps, which is 1 step, so frame 1 should fill the whole
    // knob, including all four corners.
    knob.setImage (KitTest::makeStrip (3, 5, 7), 3);
    knob.setValue (0.5, juce::dontSendNotification);

    const auto image = KitTest::snapshot (knob);
    // The corners, allowing for the resampler's softening of the outer edge.
    const auto expected = KitTest::frameColour (1);
    for (auto p : { juce::Point<int> (0, 0), juce::Point<int> (36, 0), juce::Point<int> (0, 52), juce::Point<int> (36, 52) })
    {
        const auto actual = image.getPixelAt (p.x, p.y);
        EXPECT_NEAR (actual.getRed(), expected.getRed(), 4) << p.toString();
        EXPECT_NEAR (actual.getGreen(), expected.getGreen(), 4) << p.toString();
        EXPECT_NEAR (actual.getBlue(), expected.getBlue(), 4) << p.toString();
        EXPECT_NEAR (actual.getAlpha(), 255, 4) << p.toString();
    }
}

TEST (KitKnobFrame, SquareKnobWithoutImageDrawsARingAndAPointerThatTurnsWithTheValue)
{
    ZorvanKnob knob ("knob_");
    knob.setBounds (0, 0, 100, 100);

    // Pointer 30 pixels out from the centre, at the angle the value gives:
    // seven o'clock at 0, twelve at 0.5, five at 1.
    struct Case { double value; juce::Point<int> onPointer; };
    // The offsets (15, 26) are 30 pixels from the centre, since 15² + 26² = 901, and lie 30
    // degrees either side of straight down. The middle case points straight up.
    const Case cases[] = {
        { 0.0, { 50 - 15, 50 + 26 } },
        { 0.5, { 50, 50 - 30 } },
        { 1.0, { 50 + 15, 50 + 26 } },
    };

    for (const auto& c : cases)
    {
        knob.setValue (c.value, juce::dontSendNotification);
        const auto image = KitTest::snapshot (knob);

        EXPECT_TRUE (isWhite (image.getPixelAt (50, 8))) << "ring at the top, value " << c.value;
        EXPECT_TRUE (isWhite (image.getPixelAt (8, 50))) << "ring at the left, value " << c.value;
        EXPECT_EQ (image.getPixelAt (50, 50).getAlpha(), 0) << "the centre stays empty";

        // Each expected pointer position is white only for its own value, so the pointer moves
        // with the value and no other position shows it.
        for (const auto& other : cases)
            EXPECT_EQ (isWhite (image.getPixelAt (other.onPointer.x, other.onPointer.y)), other.value == c.value)
                << "value " << c.value << ", pointer position of " << other.value;
    }
}

// ZorvanKnob10 shows "5" at 0.5, per the text table. With no image, that text is drawn in black
// inside a white box that reaches to within 2 pixels of each edge.
TEST (KitKnobFrame, OblongKnobWithoutImageDrawsAWhiteBoxWithItsValueText)
{
    ZorvanKnob10 knob ("knob_");
    knob.setBounds (0, 0, 170, 84);
    knob.setValue (0.5, juce::dontSendNotification);

    const auto image = KitTest::snapshot (knob);
    EXPECT_TRUE (isWhite (image.getPixelAt (2, 2)));
    EXPECT_TRUE (isWhite (image.getPixelAt (167, 81)));

    int darkPixels = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getBrightness() < 0.3f)
                ++darkPixels;

    EXPECT_GT (darkPixels, 20) << "the text \"5\" is drawn in black";
}
