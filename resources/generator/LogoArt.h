#pragma once

#include <juce_graphics/juce_graphics.h>

namespace Artwork
{

// The maker's animated logo for the About box: 37 frames of 240 x 240. The
// box plays frames 1 to 36 forward, holds the last and plays them back, so the
// last frame is the finished mark and frame 0, never played, is the bare outline.
class LogoArt
{
public:
    static juce::Image make();

    static constexpr int frameCount = 37;

private:
    static void paintFrame (juce::Graphics& g, float progress);
};

} // namespace Artwork
