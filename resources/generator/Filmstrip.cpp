/*
 * Stacks frames top to bottom on one transparent image, calling the painter once per frame,
 * clipped to its slot, in local coordinates.
 */
#include "Filmstrip.h"

namespace Artwork
{

juce::Image Filmstrip::build (int width, int frameHeight, int frameCount, const FramePainter& paintFrame)
{
    juce::Image strip (juce::Image::ARGB, width, frameHeight * frameCount, true);
    juce::Graphics g (strip);

    for (int frame = 0; frame < frameCount; ++frame)
    {
        // Restored each pass, so clips and origins never stack.
        juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (0, frame * frameHeight, width, frameHeight);
        g.setOrigin (0, frame * frameHeight);
        paintFrame (g, frame);
    }

    return strip;
}

} // namespace Artwork
