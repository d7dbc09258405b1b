#pragma once

#include <functional>

#include <juce_graphics/juce_graphics.h>

namespace Artwork
{

// Frames stacked from top to bottom, each as wide as the image: the layout
// every filmstrip control of the product reads.
class Filmstrip
{
public:
    using FramePainter = std::function<void (juce::Graphics&, int frame)>;

    // Paints each frame into its own clipped slot, with the origin at the
    // frame's top-left corner, on a transparent image.
    static juce::Image build (int width, int frameHeight, int frameCount, const FramePainter& paintFrame);
};

} // namespace Artwork
