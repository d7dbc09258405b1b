#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

namespace Zorvan
{
/** What the device selector hands to its settings panel and channel lists:
    the manager being edited, the channel limits and whether channels are
    switched in stereo pairs. */
struct DeviceSetupLimits
{
    juce::AudioDeviceManager* manager = nullptr;
    int minInputChannels = 0;
    int maxInputChannels = 0;
    int minOutputChannels = 0;
    int maxOutputChannels = 0;
    bool useStereoPairs = false;
};
} // namespace Zorvan
