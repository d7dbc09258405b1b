#pragma once

#include <juce_graphics/juce_graphics.h>

namespace Artwork
{

// The lit windows behind which the scale and the harmony intervals are read:
// dark glass with glowing orange characters.
class DisplayArt
{
public:
    // 18 frames of 340 x 84, scale 0 at the top.
    static juce::Image scale();

    // 17 frames of 130 x 76, an octave down at the top, unison in frame 8.
    static juce::Image note();

private:
    static void paintWindow (juce::Graphics& g, juce::Rectangle<int> area, const juce::String& text, float textHeight);
};

} // namespace Artwork
