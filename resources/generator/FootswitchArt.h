#pragma once

#include <juce_graphics/juce_graphics.h>

namespace Artwork
{

// The bypass footswitch with its lamp above it: 4 frames of 180 x 260, in the
// order off, off pressed, on (lamp lit), on pressed.
class FootswitchArt
{
public:
    static juce::Image make();

private:
    static void paintLamp (juce::Graphics& g, juce::Point<float> centre, bool lit);
    static void paintSwitch (juce::Graphics& g, juce::Point<float> centre, bool pressed);
};

} // namespace Artwork
