// The scrolling credits: offset per tick, the wrap back below the bottom
// edge, and that nothing shows before the owner gives a scale.

#include "KitTestSupport.h"

#include "ui_kit/Animation/ScrollingString.h"

#include <gtest/gtest.h>

#include <limits>

using Zorvan::Animation::ScrollingString;

namespace
{
// Counts every pixel with any alpha, so text of any colour counts and an empty transparent
// snapshot gives 0.
int countInkedPixels (const juce::Image& image)
{
    int inked = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() > 0)
                ++inked;
    return inked;
}
} // namespace

TEST (AnimationScrollingString, ScrollsUpOnePixelPerTickThenRestartsBelowTheBottom)
{
    // totalHeight is lines × 16 × scale: 3 × 16 × 1.5 = 72 and 1 × 16 × 0.5 = 8, and with no lines
    // it is 0.
    struct Case { int lines; float scale; int componentHeight; int totalHeight; };
    const Case cases[] = {
        { 3, 1.0f, 100, 48 },
        { 3, 1.5f, 60, 72 },
        { 1, 0.5f, 20, 8 },
        { 0, 1.0f, 30, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.lines) + " lines at scale " + juce::String (c.scale));
        juce::StringArray lines;
        for (int i = 0; i < c.lines; ++i)
            lines.add ("Line " + juce::String (i));

        ScrollingString scroller (lines);
        scroller.setSize (120, c.componentHeight);
        scroller.setScale (c.scale);
        ASSERT_EQ (scroller.getTotalHeight(), c.totalHeight);

        // Each tick lowers the offset by one until it reaches −totalHeight, where the text has
        // left the top.
        for (int tick = 1; tick <= c.totalHeight; ++tick)
        {
            scroller.advance();
            ASSERT_EQ (scroller.getScrollOffset(), -tick);
        }

        // The next tick restarts at componentHeight, just below the bottom edge, and the one after
        // continues upwards.
        scroller.advance();
        EXPECT_EQ (scroller.getScrollOffset(), c.componentHeight);
        scroller.advance();
        EXPECT_EQ (scroller.getScrollOffset(), c.componentHeight - 1);
    }
}

TEST (AnimationScrollingString, ShowsNothingUntilScaledAndAfterAnInvalidScale)
{
    juce::ScopedJuceInitialiser_GUI gui;
    const juce::StringArray lines { "First", "Second", "Third" };
    ScrollingString scroller (lines);
    scroller.setSize (120, 60);

    EXPECT_EQ (countInkedPixels (KitTest::snapshot (scroller)), 0);

    scroller.setScale (1.0f);
    const auto image = KitTest::snapshot (scroller);
    EXPECT_GT (countInkedPixels (image), 0);
    // Three 16-pixel rows from the top edge; nothing below them.
    EXPECT_EQ (countInkedPixels (image.getClippedImage ({ 0, 48, 120, 12 })), 0);

    // Zero, negative and NaN scales each reset the height to 0 and draw nothing.
    for (float bad : { 0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN() })
    {
        scroller.setScale (bad);
        EXPECT_EQ (scroller.getTotalHeight(), 0);
        EXPECT_EQ (countInkedPixels (KitTest::snapshot (scroller)), 0);
    }
}

TEST (AnimationScrollingString, FollowsChangesToTheCallersList)
{
    juce::StringArray lines { "One" };
    ScrollingString scroller (lines);
    scroller.setScale (1.0f);
    EXPECT_EQ (scroller.getTotalHeight(), 16);

    lines.add ("Two");
    // The line added to the caller's list after construction counts once setScale is called again,
    // so the height goes from 16 to 32.
    scroller.setScale (1.0f);
    EXPECT_EQ (scroller.getTotalHeight(), 32);
}
