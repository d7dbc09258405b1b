#pragma once

#include <juce_graphics/juce_graphics.h>

namespace Artwork
{

// The knob caps. Only the cap turns; the scale around it is printed on the
// background, so the frames are transparent outside the cap and its shadow.
class KnobArt
{
public:
    // 101 frames of 170 x 170, from the lowest to the highest position over
    // the usual 300 degree sweep.
    static juce::Image level();

    // 12 frames of 170 x 171, pointing in turn at the twelve printed key names.
    static juce::Image key();

    // The angle (0 up, clockwise) at which key k's name sits around the key knob.
    static float keyAngle (int key);

    static constexpr float sweepStart = -2.61799388f; // -150 degrees
    static constexpr float sweepEnd = 2.61799388f;
    static constexpr float levelCapRadius = 60.0f;
    static constexpr float keyCapRadius = 48.0f;
};

} // namespace Artwork
