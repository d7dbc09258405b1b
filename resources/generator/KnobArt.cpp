/*
 * Renders the two knob filmstrips by calling Shading::knobCap once per frame with that frame's
 * angle.
 */
#include "KnobArt.h"

#include "FaceLayout.h"
#include "Filmstrip.h"
#include "Shading.h"

namespace Artwork
{

float KnobArt::keyAngle (int key)
{
    const auto knobCentre = FaceLayout::keyKnob.toFloat().getCentre();
    const auto nameCentre = FaceLayout::keyShortcutArea ((size_t) key).toFloat().getCentre();
    // getAngleToPoint measures from straight up, clockwise, matching the angle knobCap expects.
    return knobCentre.getAngleToPoint (nameCentre);
}

juce::Image KnobArt::level()
{
    constexpr int frames = 101;
    return Filmstrip::build (170, 170, frames, [] (juce::Graphics& g, int frame)
    {
        // Frame 0 maps to sweepStart, frame 100 to sweepEnd and frame 50 to 0, straight up.
        const float position = (float) frame / (float) (frames - 1);
        Shading::knobCap (g, { 85.0f, 85.0f }, levelCapRadius, sweepStart + position * (sweepEnd - sweepStart));
    });
}

juce::Image KnobArt::key()
{
    return Filmstrip::build (170, 171, 12, [] (juce::Graphics& g, int frame)
    {
        Shading::knobCap (g, { 85.0f, 85.5f }, keyCapRadius, keyAngle (frame));
    });
}

} // namespace Artwork
