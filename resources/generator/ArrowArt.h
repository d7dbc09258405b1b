#pragma once

#include <juce_graphics/juce_graphics.h>

namespace Artwork
{

// The small step buttons beside the displays: 2 frames of 40 x 40, at rest
// and pressed.
class ArrowArt
{
public:
    static juce::Image up();
    static juce::Image down();

private:
    static juce::Image make (bool pointsUp);
};

} // namespace Artwork
