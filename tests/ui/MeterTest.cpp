// The LED meter: lit segments per level, including levels with no integer,
// and which segments show lit in the painted pixels.

#include "KitTestSupport.h"

#include "plugin/SharedConstants.h"
#include "ui_kit/Meter.h"

#include <gtest/gtest.h>

#include <limits>

using Zorvan::Meter;

namespace
{
/** How many segments show at full strength, each sampled at the centre of
    its shape in a meter of the shapes' design size; -1 when not even the
    faint bar shows. */
int paintedLitSegments (Meter& meter)
{
    const auto image = KitTest::snapshot (meter);
    const auto& shapes = Zorvan::meterShapes();

    const auto barCentre = shapes.getReference (0).getBounds().getCentre().roundToInt();
    if (image.getPixelAt (barCentre.x, barCentre.y).getAlpha() == 0)
        return -1;

    int lit = 0;
    for (int i = 1; i < shapes.size(); ++i)
    {
        const auto centre = shapes.getReference (i).getBounds().getCentre().roundToInt();
        const auto pixel = image.getPixelAt (centre.x, centre.y);
        if (pixel.getAlpha() > 240)
        {
            EXPECT_EQ (pixel, Zorvan::meterColours[i].withAlpha (1.0f)) << "segment " << i;
            ++lit;
        }
    }
    return lit;
}
} // namespace

TEST (Meter, LevelLightsOneSegmentPerTenthClampedToTheBar)
{
    juce::ScopedJuceInitialiser_GUI gui;
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    constexpr float inf = std::numeric_limits<float>::infinity();

    struct Case { float level; int lit; };
    const Case cases[] = {
        { 0.0f, 0 }, { 0.099f, 0 }, { 0.1f, 1 }, { 0.35f, 3 }, { 0.6f, 6 }, { 0.95f, 9 }, { 1.0f, 10 },
        { 1.5f, 10 }, { 1.0e30f, 10 }, { inf, 10 }, { nan, 0 },
        { -0.05f, 0 }, { -0.5f, -1 }, { -inf, -1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE ("level " + juce::String (c.level));
        Meter meter;
        meter.setSize (58, 30);
        meter.setLevel (c.level);
        EXPECT_EQ (meter.getLitSegments(), c.lit);
        EXPECT_EQ (paintedLitSegments (meter), c.lit);
    }
}

TEST (Meter, UnlitSegmentsShowFaintlyAndTinyMetersPaintSafely)
{
    juce::ScopedJuceInitialiser_GUI gui;
    Meter meter;
    meter.setSize (58, 30);
    meter.setLevel (0.3f);

    const auto image = KitTest::snapshot (meter);
    const auto centre = Zorvan::meterShapes().getReference (10).getBounds().getCentre().roundToInt();
    const auto unlit = image.getPixelAt (centre.x, centre.y);
    EXPECT_NEAR (unlit.getAlpha(), 0.08f * 255.0f, 3.0f);

    for (auto size : { juce::Point<int> (8, 14), juce::Point<int> (3, 3), juce::Point<int> (200, 10) })
    {
        meter.setSize (size.x, size.y);
        EXPECT_EQ (KitTest::snapshot (meter).getWidth(), size.x);
    }
}
