/*
 * Samples the manager's input level on each timer tick and repaints only when it moved by more
 * than 0.005, so a steady input causes no redraws.
 */
#include "ui_kit/SimpleDeviceManagerInputLevelMeter.h"

#include <cmath>

namespace Zorvan
{
SimpleDeviceManagerInputLevelMeter::SimpleDeviceManagerInputLevelMeter (juce::AudioDeviceManager& m)
    : manager (m),
      levelSource (m.getInputLevelGetter())
{
    startTimerHz (20);
}

SimpleDeviceManagerInputLevelMeter::~SimpleDeviceManagerInputLevelMeter()
{
    stopTimer();
}

bool SimpleDeviceManagerInputLevelMeter::poll()
{
    if (! isShowing())
    {
        // Reset while hidden, so after showing again the first poll repaints unless the input is
        // near silent.
        shownLevel = 0.0f;
        return false;
    }

    const auto newLevel = (float) levelSource->getCurrentLevel();
    if (std::abs (shownLevel - newLevel) <= 0.005f)
        return false;

    shownLevel = newLevel;
    repaint();
    return true;
}

void SimpleDeviceManagerInputLevelMeter::paint (juce::Graphics& g)
{
    // The cube root lifts quiet input into view; a level of 0 stays 0.
    const float skewed = shownLevel > 0.0f ? std::cbrt (shownLevel) : 0.0f;
    getLookAndFeel().drawLevelMeter (g, getWidth(), getHeight(), skewed);
}
} // namespace Zorvan
