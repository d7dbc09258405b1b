#pragma once

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace Zorvan
{
/** The input level beside the input device box: polls the manager's input
    level 20 times a second while showing, and draws it with the look-and-
    feel's level meter, skewed by a cube root so quiet input still shows. */
class SimpleDeviceManagerInputLevelMeter : public juce::Component,
                                           public juce::Timer
{
public:
    explicit SimpleDeviceManagerInputLevelMeter (juce::AudioDeviceManager&);
    ~SimpleDeviceManagerInputLevelMeter() override;

    float getShownLevel() const noexcept { return shownLevel; }
    /** One poll, as the timer runs it; returns whether it asked to repaint. */
    bool poll();

    void paint (juce::Graphics&) override;

private:
    void timerCallback() override { poll(); }

    // The manager the meter is bound to; the level it shows comes through
    // levelSource, which holds the manager's meter for the meter's whole life.
    [[maybe_unused]] juce::AudioDeviceManager& manager;
    juce::AudioDeviceManager::LevelMeter::Ptr levelSource;
    float shownLevel = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SimpleDeviceManagerInputLevelMeter)
};
} // namespace Zorvan
