#pragma once

#include "AutomationEvent.h"
#include "ParameterSetting.h"

#include <vector>

/** Everything `corvanthil-host render` was asked to do. */
struct RenderOptions
{
    /** A WAV file, or "demo" for the built-in phrase. */
    juce::String input;
    juce::String output;
    /** "mono", "mono-stereo" or "stereo"; empty: taken from the input's channel count. */
    juce::String layoutName;
    /** Block sizes, cycled. */
    std::vector<int> blockSizes { 512 };
    std::vector<ParameterSetting> initialValues;
    std::vector<AutomationEvent> automation;
    /** -1: leave the program the plug-in starts with. */
    int program = -1;
    juce::String stateIn;
    juce::String stateOut;
    juce::String preset;
    bool bypass = false;
    /** First sample with the master bypass on; -1: never. */
    juce::int64 bypassAt = -1;
};
