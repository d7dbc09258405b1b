/*
 * Draws the up and down step buttons as two-frame filmstrips of 40 x 40. Both go through make(),
 * which gives Filmstrip::build a painter that draws frame 0 as the key at rest and frame 1 as the
 * key pressed. The two directions differ only in which way the triangle points.
 */
#include "ArrowArt.h"

#include "Filmstrip.h"
#include "Palette.h"
#include "Shading.h"

namespace Artwork
{

juce::Image ArrowArt::up() { return make (true); }
juce::Image ArrowArt::down() { return make (false); }

juce::Image ArrowArt::make (bool pointsUp)
{
    return Filmstrip::build (40, 40, 2, [pointsUp] (juce::Graphics& g, int frame)
    {
        const bool pressed = frame == 1;
        const auto key = juce::Rectangle<float> (3.0f, 3.0f, 34.0f, 34.0f);
        const float corner = 5.0f;

        // A rubber key standing on the face; pressed, it sinks and its shadow
        // tightens.
        juce::Path body;
        body.addRoundedRectangle (key, corner);
        // When pressed, the shadow's blur drops from 4 to 2 and its offset from 2 pixels down to
        // 1, so the key reads as sitting lower.
        Shading::dropShadow (g, body, pressed ? 2.0f : 4.0f, { 0, pressed ? 1 : 2 }, 0.9f);

        g.setGradientFill (juce::ColourGradient (pressed ? juce::Colour (0xff202022) : juce::Colour (0xff3c3c40), 0.0f, key.getY(),
                                                 pressed ? juce::Colour (0xff141415) : juce::Colour (0xff1a1a1c), 0.0f, key.getBottom(), false));
        g.fillPath (body);

        g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (pressed ? 0.06f : 0.22f), 0.0f, key.getY(),
                                                 juce::Colours::black.withAlpha (0.5f), 0.0f, key.getBottom(), false));
        g.strokePath (body, juce::PathStrokeType (1.2f));

        const float sink = pressed ? 1.0f : 0.0f;
        // When pressed, the arrow sinks 1 pixel with the key. At rest it is centred on the frame
        // at (20, 20).
        const float cx = 20.0f, cy = 20.0f + sink;
        const float half = 8.5f, rise = 6.0f;
        juce::Path arrow;
        // The base sits 0.6 of the rise to one side of the centre and the tip 1.1 to the other.
        // Pointing up at rest, the base lies at y 23.6 and is 17 wide, and the tip is at y 13.4.
        if (pointsUp)
            arrow.addTriangle (cx - half, cy + rise * 0.6f, cx + half, cy + rise * 0.6f, cx, cy - rise * 1.1f);
        else
            arrow.addTriangle (cx - half, cy - rise * 0.6f, cx + half, cy - rise * 0.6f, cx, cy + rise * 1.1f);
        arrow = arrow.createPathWithRoundedCorners (1.2f);

        // When pressed, an orange halo is stroked first. At rest, a dark copy is filled 1 pixel
        // lower as a shadow. Either way, the fill below uses the colour set last in this branch.
        if (pressed)
        {
            g.setColour (Palette::orange.withAlpha (0.35f));
            g.strokePath (arrow, juce::PathStrokeType (3.0f));
            g.setColour (Palette::orange);
        }
        else
        {
            g.setColour (juce::Colours::black.withAlpha (0.6f));
            g.fillPath (arrow, juce::AffineTransform::translation (0.0f, 1.0f));
            g.setColour (Palette::grey.brighter (0.2f));
        }
        g.fillPath (arrow);
    });
}

} // namespace Artwork
