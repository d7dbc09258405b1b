// The input level meter polls the manager's input level, driven here through
// a fake device's audio callback.

#include "KitTestSupport.h"
#include "ui_kit/gallery/FakeAudioDevice.h"

#include "ui_kit/SimpleDeviceManagerInputLevelMeter.h"

#include <gtest/gtest.h>

using Zorvan::SimpleDeviceManagerInputLevelMeter;

TEST (SimpleDeviceManagerInputLevelMeter, HiddenMeterKeepsZeroAndDoesNotRepaint)
{
    juce::ScopedJuceInitialiser_GUI gui;
    auto manager = FakeAudio::makeOpenedManager ({ FakeAudio::studioType() });
    SimpleDeviceManagerInputLevelMeter meter (*manager);
    meter.setSize (60, 20);

    // It polls 20 times a second for its whole life.
    EXPECT_TRUE (meter.isTimerRunning());
    EXPECT_EQ (meter.getTimerInterval(), 50);

    manager->device()->runCallback (0.5f, 256);
    EXPECT_FALSE (meter.poll());
    EXPECT_EQ (meter.getShownLevel(), 0.0f);
}

TEST (SimpleDeviceManagerInputLevelMeter, ShowingMeterFollowsTheInputBeyondASmallStep)
{
    if (! KitTest::hasDisplay())
        GTEST_SKIP() << "needs a display to show the meter";

    juce::ScopedJuceInitialiser_GUI gui;
    auto manager = FakeAudio::makeOpenedManager ({ FakeAudio::studioType() });
    SimpleDeviceManagerInputLevelMeter meter (*manager);
    meter.setSize (60, 20);
    meter.addToDesktop (0);
    meter.setVisible (true);
    ASSERT_TRUE (KitTest::pumpUntil ([&] { return meter.isShowing(); }));

    // Rising input is taken at once; falling input decays slowly, so the
    // quiet step runs long enough to reach silence.
    struct Step { float input; int blocks; bool repaints; float shown; };
    const Step steps[] = {
        { 0.25f, 1, true, 0.25f },
        { 0.253f, 1, false, 0.25f },   // within 0.005 of the shown level: kept
        { 0.5f, 1, true, 0.5f },
        { 0.0f, 400, true, 0.0f },
    };

    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.input);
        for (int block = 0; block < step.blocks; ++block)
            manager->device()->runCallback (step.input, 256);

        EXPECT_EQ (meter.poll(), step.repaints);
        EXPECT_NEAR (meter.getShownLevel(), step.shown, 1.0e-3f);
    }

    meter.removeFromDesktop();
}
