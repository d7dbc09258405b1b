// The animated filmstrip: its frame sequence tick by tick, the hold of the
// last frame, and what it paints, read back from a synthetic strip whose
// frame k has a colour of its own.

#include "KitTestSupport.h"

#include "ui_kit/Animation/ScrambledString.h"
#include "ui_kit/Animation/ScrollingString.h"
#include "ui_kit/Animation/Strip.h"

#include <gtest/gtest.h>

#include <vector>

using Zorvan::Animation::Strip;

namespace
{
std::vector<int> framesOverTicks (Strip& strip, int ticks)
{
    std::vector<int> frames;
    for (int i = 0; i < ticks; ++i)
    {
        strip.advance();
        frames.push_back (strip.getCurrentFrame());
    }
    return frames;
}

int paintedFrame (Strip& strip, int frameCount)
{
    return KitTest::frameOfColour (KitTest::centrePixel (strip), frameCount);
}
} // namespace

TEST (AnimationStrip, RunsForwardHoldsThenBackwardBetweenFrameOneAndTheLast)
{
    struct Case { int frames; int holdSeconds; int ticksToLast; int ticksOnLast; };
    const Case cases[] = {
        { 37, 9, 35, 216 }, // the About box's logo with the default hold
        { 5, 1, 3, 24 },
        { 5, 2, 3, 48 },
        { 5, 0, 3, 1 },     // no hold: turns back on the very next tick
        { 3, 0, 1, 1 },     // the fewest frames that still move
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.frames) + " frames, hold " + juce::String (c.holdSeconds));
        Strip strip (KitTest::makeStrip (c.frames, 8, 4), 4);
        strip.setHoldTime (c.holdSeconds);
        const int last = c.frames - 1;

        const auto frames = framesOverTicks (strip, 2 * (c.ticksToLast + c.ticksOnLast + last + 2));

        // Forward one frame per tick from frame 1.
        for (int i = 0; i < c.ticksToLast; ++i)
            ASSERT_EQ (frames[(size_t) i], 2 + i);

        int onLast = 0;
        size_t i = (size_t) c.ticksToLast - 1;
        while (frames[i] == last) { ++onLast; ++i; }
        EXPECT_EQ (onLast, c.ticksOnLast);

        // Backward one frame per tick down to 1, shown for a single tick.
        for (int f = last - 1; f >= 1; --f, ++i)
            ASSERT_EQ (frames[i], f);
        EXPECT_EQ (frames[i], 2);

        for (int f : frames)
        {
            EXPECT_GE (f, 1);
            EXPECT_LE (f, last);
        }
    }
}

TEST (AnimationStrip, PaintsTheCurrentFrameStretchedAndNeverFrameZero)
{
    juce::ScopedJuceInitialiser_GUI gui;
    Strip strip (KitTest::makeStrip (6, 10, 10), 10);
    strip.setBounds (0, 0, 40, 30);

    EXPECT_EQ (paintedFrame (strip, 6), 1);

    for (int tick = 0; tick < 3; ++tick)
        strip.advance();
    EXPECT_EQ (paintedFrame (strip, 6), 4);

    // Stretched over the whole component, corners included (resampling
    // may soften the outermost pixels by a step or two).
    const auto image = KitTest::snapshot (strip);
    for (auto corner : { juce::Point<int> (0, 0), juce::Point<int> (39, 29) })
    {
        const auto pixel = image.getPixelAt (corner.x, corner.y);
        const auto expected = KitTest::frameColour (4);
        EXPECT_NEAR (pixel.getRed(), expected.getRed(), 2);
        EXPECT_NEAR (pixel.getGreen(), expected.getGreen(), 2);
        EXPECT_NEAR (pixel.getBlue(), expected.getBlue(), 2);
        EXPECT_GT (pixel.getAlpha(), 240);
    }
}

TEST (AnimationStrip, TooFewFramesStandStillInsideTheImage)
{
    juce::ScopedJuceInitialiser_GUI gui;

    struct Case { int frames; int stripFrameHeight; int extraRows; int expectedFrame; };
    const Case cases[] = {
        { 2, 10, 0, 1 },   // two frames: the upper one never shows
        { 1, 10, 0, 0 },
        { 1, 10, 5, 0 },   // rows below the last whole frame are never used
        { 3, 0, 0, -1 },   // no frame height: nothing is drawn, nothing divides by zero
        { 3, -4, 0, -1 },
        { 1, 40, 0, -1 },  // frame taller than the image: no whole frame
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.frames) + " frames of " + juce::String (c.stripFrameHeight));
        Strip strip (KitTest::makeStrip (c.frames, 10, 10, c.extraRows), c.stripFrameHeight);
        strip.setBounds (0, 0, 20, 20);

        for (int tick = 0; tick < 500; ++tick)
            strip.advance();

        if (c.expectedFrame >= 0)
        {
            EXPECT_EQ (strip.getCurrentFrame(), c.expectedFrame);
            EXPECT_EQ (paintedFrame (strip, c.frames), c.expectedFrame);
        }
        else
        {
            EXPECT_EQ (KitTest::centrePixel (strip).getAlpha(), 0);
        }
    }
}

TEST (AnimationStrip, NegativeHoldTimeCountsAsNone)
{
    Strip strip (KitTest::makeStrip (4, 4, 4), 4);
    strip.setHoldTime (-5);
    EXPECT_EQ (framesOverTicks (strip, 6), (std::vector<int> { 2, 3, 2, 1, 2, 3 }));
}

TEST (AnimationStrip, AnimationsRunTheirOwnTimersFromConstructionAtTheirRates)
{
    juce::ScopedJuceInitialiser_GUI gui;
    const juce::StringArray lines { "one", "two" };

    Strip strip (KitTest::makeStrip (4, 4, 4), 4);
    Zorvan::Animation::ScrollingString scroller (lines);
    Zorvan::Animation::ScrambledString scrambled (lines);

    // 24 and 12 ticks a second, whether or not anything is showing.
    struct Case { const char* name; juce::Timer& timer; int intervalMs; };
    const Case cases[] = {
        { "strip", strip, 41 },
        { "scrolling", scroller, 83 },
        { "scrambled", scrambled, 41 },
    };

    for (const auto& c : cases)
    {
        EXPECT_TRUE (c.timer.isTimerRunning()) << c.name;
        EXPECT_EQ (c.timer.getTimerInterval(), c.intervalMs) << c.name;
    }
}

TEST (AnimationStrip, AClickWithAnyButtonOpensTheAddressIfThereIsOne)
{
    juce::ScopedJuceInitialiser_GUI gui;
    Strip strip (KitTest::makeStrip (4, 4, 4), 4);
    strip.setSize (40, 40);
    juce::StringArray opened;
    strip.openAddress = [&] (const juce::URL& url) { opened.add (url.toString (false)); };

    const auto click = [&] (juce::ModifierKeys button)
    {
        const auto now = juce::Time::getCurrentTime();
        const juce::Point<float> at (20.0f, 20.0f);
        strip.mouseDown ({ juce::Desktop::getInstance().getMainMouseSource(), at, button, 0.0f, 0.0f, 0.0f, 0.0f,
                           0.0f, &strip, &strip, now, at, now, 1, false });
    };

    click (juce::ModifierKeys::leftButtonModifier);
    EXPECT_TRUE (opened.isEmpty());

    strip.setURL ("https://www.zorvan.example");
    for (auto button : { juce::ModifierKeys::leftButtonModifier, juce::ModifierKeys::rightButtonModifier,
                         juce::ModifierKeys::middleButtonModifier })
        click (button);
    EXPECT_EQ (opened, juce::StringArray ("https://www.zorvan.example", "https://www.zorvan.example",
                                          "https://www.zorvan.example"));

    strip.setURL (juce::String());
    click (juce::ModifierKeys::leftButtonModifier);
    EXPECT_EQ (opened.size(), 3);
}
