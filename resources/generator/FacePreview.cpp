/*
 * Assembles a preview of the whole face. The background is drawn at the origin, then one frame of
 * each control's filmstrip is scaled into that control's FaceLayout rectangle. The variant shifts
 * which frame each control shows.
 */
#include "FacePreview.h"

#include "FaceLayout.h"

namespace Artwork
{

namespace
{
    void drawFrame (juce::Graphics& g, const juce::Image& strip, int frameCount, int frame, juce::Rectangle<int> bounds)
    {
        // Frames are stacked top to bottom in equal heights. Taking the frame modulo frameCount
        // wraps overruns: for the scale display with variant 2, 14 + 6 = 20 becomes frame 2.
        const int frameHeight = strip.getHeight() / frameCount;
        g.drawImage (strip, bounds.getX(), bounds.getY(), bounds.getWidth(), bounds.getHeight(),
                     0, (frame % frameCount) * frameHeight, strip.getWidth(), frameHeight);
    }
} // namespace

juce::Image FacePreview::compose (const Images& images, int variant)
{
    juce::Image face (juce::Image::ARGB, FaceLayout::width, FaceLayout::height, true);
    juce::Graphics g (face);
    g.drawImageAt (images.background, 0, 0);

    drawFrame (g, images.footswitch, 4, variant % 2 == 0 ? 2 : 0, FaceLayout::footswitch);
    drawFrame (g, images.keyKnob, 12, 4 + variant * 5, FaceLayout::keyKnob);
    drawFrame (g, images.scaleDisplay, 18, 14 + variant * 3, FaceLayout::scaleDisplay);

    // These are the starting frames for the five large knobs, in largeKnobs order. Each variant
    // adds 37 modulo 101, so variant 1 turns DRY from frame 50 to frame 87.
    const int levelFrames[] = { 50, 73, 0, 100, 50 };
    for (size_t i = 0; i < FaceLayout::largeKnobs.size(); ++i)
        drawFrame (g, images.levelKnob, 101, (levelFrames[i] + variant * 37) % 101, FaceLayout::largeKnobs[i].bounds);

    for (size_t i = 0; i < FaceLayout::noteDisplays.size(); ++i)
        drawFrame (g, images.noteDisplay, 17, 8 + (int) i * 4 + variant * 5, FaceLayout::noteDisplays[i]);

    auto arrows = [&] (juce::Rectangle<int> pair, bool upPressed)
    {
        // The top 40 rows of the 80-high pair take the up button and the rest the down button.
        // Only an up button is ever shown pressed.
        drawFrame (g, images.arrowUp, 2, upPressed ? 1 : 0, pair.removeFromTop (40));
        drawFrame (g, images.arrowDown, 2, 0, pair);
    };
    arrows (FaceLayout::scaleArrows, false);
    arrows (FaceLayout::noteArrows[0], variant % 2 == 0);
    arrows (FaceLayout::noteArrows[1], false);
    return face;
}

} // namespace Artwork
