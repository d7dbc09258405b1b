/*
 * Implements the shared drawing helpers, each keyed to a light at the upper left. The image
 * helpers, blurred and addGrain, work on pixels, and the painting helpers build on each other.
 * drawGlowingText draws its halo through blurred, screw and knobCap cast shadows through
 * dropShadow, and knobCap places its ridges with polar. The painting helpers leave the Graphics
 * colour, fill and font as they set them, so callers set their own before drawing again.
 */
#include "Shading.h"

#include "Palette.h"

namespace Artwork::Shading
{

// getPointOnCircumference puts angle 0 straight up and turns clockwise, the convention every angle
// in the artwork uses.
juce::Point<float> polar (juce::Point<float> centre, float radius, float angle)
{
    return centre.getPointOnCircumference (radius, angle);
}

juce::Image blurred (const juce::Image& source, float radius)
{
    // The kernel spans about 2.5 radii each side, kept odd and at least 3: radius 4 gives 21,
    // radius 0.5 gives 3.
    const int size = juce::jmax (3, juce::roundToInt (radius * 2.5f) * 2 + 1);
    juce::ImageConvolutionKernel kernel (size);
    kernel.createGaussianBlur (radius);
    juce::Image result (source.getFormat(), source.getWidth(), source.getHeight(), true);
    kernel.applyToImage (result, source, source.getBounds());
    return result;
}

void addGrain (juce::Image& image, juce::Rectangle<int> area, float amount, int seed)
{
    // A seeded generator replays the same jitter sequence, so equal seed and area give identical
    // grain.
    juce::Random random (seed);
    juce::Image::BitmapData pixels (image, area.getX(), area.getY(), area.getWidth(), area.getHeight(),
                                    juce::Image::BitmapData::readWrite);

    for (int y = 0; y < pixels.height; ++y)
    {
        for (int x = 0; x < pixels.width; ++x)
        {
            const auto colour = pixels.getPixelColour (x, y);
            // Transparent pixels are skipped, so grain stays on painted areas and the random
            // sequence advances only on painted pixels.
            if (colour.getAlpha() == 0)
                continue;

            // One jitter shifts red, green and blue alike, changing brightness but not hue. Amount
            // 0.1 moves channels by up to about 13 levels either way, clamped to 0 to 255.
            const float jitter = (random.nextFloat() - 0.5f) * amount;
            auto shift = [jitter] (juce::uint8 channel)
            {
                return (juce::uint8) juce::jlimit (0, 255, juce::roundToInt ((float) channel + jitter * 255.0f));
            };
            pixels.setPixelColour (x, y, juce::Colour (shift (colour.getRed()), shift (colour.getGreen()),
                                                       shift (colour.getBlue()), colour.getAlpha()));
        }
    }
}

void drawGlowingText (juce::Graphics& g, const juce::String& text, const juce::Font& font,
                      juce::Rectangle<int> area, juce::Colour colour, float glowRadius,
                      float minimumHorizontalScale)
{
    // The mask is padded by three glow radii on each side so the blur has room: glow 4 gives 12
    // px.
    const int pad = juce::roundToInt (glowRadius * 3.0f);
    juce::Image mask (juce::Image::ARGB, area.getWidth() + 2 * pad, area.getHeight() + 2 * pad, true);
    {
        juce::Graphics mg (mask);
        mg.setFont (font);
        mg.setColour (juce::Colours::white);
        // The mask uses the same fitting as the final text, so halo and letters line up once the
        // halo is offset back by the pad.
        mg.drawFittedText (text, area.withPosition (pad, pad), juce::Justification::centred, 1, minimumHorizontalScale);
    }

    const auto halo = blurred (mask, glowRadius);
    g.setColour (colour.withMultipliedAlpha (0.85f));
    // Drawn with its alpha as a stencil, the white halo takes the current colour at 85 percent.
    g.drawImageAt (halo, area.getX() - pad, area.getY() - pad, true);

    g.setFont (font);
    g.setColour (colour);
    g.drawFittedText (text, area, juce::Justification::centred, 1, minimumHorizontalScale);

    // A hot core: the middle of a lit stroke is paler than its edge.
    g.setColour (colour.interpolatedWith (juce::Colours::white, 0.35f).withAlpha (0.55f));
    g.drawFittedText (text, area, juce::Justification::centred, 1, minimumHorizontalScale);
}

void dropShadow (juce::Graphics& g, const juce::Path& path, float radius, juce::Point<int> offset, float opacity)
{
    juce::DropShadow (juce::Colours::black.withAlpha (opacity), juce::roundToInt (radius), offset).drawForPath (g, path);
}

void recess (juce::Graphics& g, juce::Rectangle<float> area, float corner, float depth)
{
    // The far lip catches the light: a pale line along the lower edge.
    g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (0.0f), area.getX(), area.getY(),
                                             juce::Colours::white.withAlpha (0.22f), area.getX(), area.getBottom(), false));
    // The lip stroke sits 1 px outside the window and fades from clear at the top to its strongest
    // at the bottom.
    g.drawRoundedRectangle (area.expanded (1.0f), corner + 1.0f, 1.6f);

    g.setColour (juce::Colour (0xff050505));
    g.fillRoundedRectangle (area, corner);

    // Inner shadow along the top and left, where the wall hides the light.
    juce::Path wall;
    // With even-odd winding the two rounded rectangles leave only the ring between them, a wall
    // whose blurred shadow falls into the window.
    wall.addRoundedRectangle (area.expanded (depth * 2.0f), corner + depth * 2.0f);
    wall.addRoundedRectangle (area, corner);
    wall.setUsingNonZeroWinding (false);
    juce::Graphics::ScopedSaveState state (g);
    // Clipping to the window keeps only the inward part, and the down-right offset puts it along
    // the top and left. Depth 4 gives a 6 px blur offset by 2 and 3.
    g.reduceClipRegion (area.toNearestInt());
    juce::DropShadow (juce::Colours::black.withAlpha (0.95f), juce::roundToInt (depth * 1.5f),
                      { juce::roundToInt (depth * 0.4f), juce::roundToInt (depth * 0.8f) }).drawForPath (g, wall);
}

void screw (juce::Graphics& g, juce::Point<float> centre, float radius, float slotAngle)
{
    juce::Path head;
    head.addEllipse (juce::Rectangle<float> (radius * 2.0f, radius * 2.0f).withCentre (centre));
    dropShadow (g, head, radius * 0.6f, { 1, 2 }, 0.8f);

    g.setGradientFill (juce::ColourGradient (Palette::chromeLight, centre.x - radius, centre.y - radius,
                                             Palette::chromeDark, centre.x + radius, centre.y + radius, false));
    g.fillPath (head);
    g.setColour (juce::Colours::black.withAlpha (0.5f));
    g.strokePath (head, juce::PathStrokeType (1.0f));

    for (float arm : { 0.0f, juce::MathConstants<float>::halfPi })
    {
        juce::Path slot;
        // Built around the origin, then rotated by the slot angle and moved onto the centre.
        slot.addRoundedRectangle (-radius * 0.7f, -radius * 0.13f, radius * 1.4f, radius * 0.26f, radius * 0.1f);
        slot.applyTransform (juce::AffineTransform::rotation (slotAngle + arm).translated (centre));
        g.setColour (juce::Colour (0xff1a1a1a));
        g.fillPath (slot);
        g.setColour (juce::Colours::white.withAlpha (0.25f));
        // A pale line offset down and right lights the slot's far edge, like the lip in recess.
        g.strokePath (slot, juce::PathStrokeType (0.6f), juce::AffineTransform::translation (0.5f, 0.7f));
    }
}

void knobCap (juce::Graphics& g, juce::Point<float> centre, float radius, float angle)
{
    const float pi = juce::MathConstants<float>::pi;
    auto circle = [centre] (float r)
    {
        juce::Path p;
        p.addEllipse (juce::Rectangle<float> (r * 2.0f, r * 2.0f).withCentre (centre));
        return p;
    };

    // Cast shadow on the face.
    dropShadow (g, circle (radius), radius * 0.16f, { juce::roundToInt (radius * 0.05f), juce::roundToInt (radius * 0.1f) }, 0.9f);

    // Knurled skirt: its ridges turn with the knob, but their shading stays
    // with the light, which is what makes the turning readable.
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff3a3a3d), centre.x - radius, centre.y - radius,
                                             juce::Colour (0xff0b0b0c), centre.x + radius, centre.y + radius, false));
    g.fillPath (circle (radius));

    const int ridges = 40;
    const float lightAngle = -pi * 0.25f;
    for (int i = 0; i < ridges; ++i)
    {
        const float a = angle + (float) i * 2.0f * pi / (float) ridges;
        // Facing runs from 1 for a ridge pointing at the upper-left light to 0 opposite it.
        // Squaring it keeps most ridges dim, with alpha between 0.05 and 0.35.
        const float facing = 0.5f + 0.5f * std::cos (a - lightAngle);
        juce::Path ridge;
        ridge.startNewSubPath (polar (centre, radius * 0.80f, a));
        ridge.lineTo (polar (centre, radius * 0.985f, a));
        g.setColour (juce::Colours::white.withAlpha (0.05f + 0.30f * facing * facing));
        g.strokePath (ridge, juce::PathStrokeType (radius * 0.035f));
        // The dark line is turned half a ridge step, 4.5 degrees, so it falls between lit ridges.
        ridge.applyTransform (juce::AffineTransform::rotation (pi / (float) ridges, centre.x, centre.y));
        g.setColour (juce::Colours::black.withAlpha (0.55f));
        g.strokePath (ridge, juce::PathStrokeType (radius * 0.03f));
    }

    g.setColour (juce::Colours::black.withAlpha (0.8f));
    g.strokePath (circle (radius), juce::PathStrokeType (radius * 0.02f));

    // The raised top: a lit bevel, then a face turned on a lathe.
    const float top = radius * 0.78f;
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff6a6a6e), centre.x - top, centre.y - top,
                                             juce::Colour (0xff050505), centre.x + top * 0.8f, centre.y + top * 0.8f, false));
    g.fillPath (circle (top));

    // For a level cap of radius 60 the bevel reaches 46.8 px and the face 43.5.
    const float face = top * 0.93f;
    g.setGradientFill (juce::ColourGradient (Palette::capLight, centre.x - face * 0.7f, centre.y - face * 0.9f,
                                             Palette::capDark, centre.x + face * 0.6f, centre.y + face * 0.9f, false));
    g.fillPath (circle (face));

    for (int ring = 1; ring < 10; ++ring)
    {
        const float r = face * (float) ring / 10.0f;
        // Only even rings get a faint line; odd ones draw at zero alpha.
        g.setColour (juce::Colours::white.withAlpha (ring % 2 == 0 ? 0.025f : 0.0f));
        g.drawEllipse (juce::Rectangle<float> (r * 2.0f, r * 2.0f).withCentre (centre), face * 0.05f);
    }

    // A soft sheen towards the light.
    juce::ColourGradient sheen (juce::Colours::white.withAlpha (0.16f), centre.x - face * 0.35f, centre.y - face * 0.45f,
                                juce::Colours::white.withAlpha (0.0f), centre.x - face * 0.35f + face * 0.75f, centre.y - face * 0.45f, true);
    g.setGradientFill (sheen);
    g.fillPath (circle (face));

    // Pointer: an inlaid orange line from near the centre to the edge of the top.
    juce::Path pointer;
    // At least 2 px wide: a 48 px key cap gives about 4.1, and a 20 px cap would clamp to 2.
    const float w = juce::jmax (2.0f, radius * 0.085f);
    // Built pointing straight up from the origin, from 96 to 34 percent of the face radius, then
    // rotated by angle and moved onto the centre.
    pointer.addRoundedRectangle (-w * 0.5f, -face * 0.96f, w, face * 0.62f, w * 0.5f);
    pointer.applyTransform (juce::AffineTransform::rotation (angle).translated (centre));
    g.setColour (juce::Colours::black.withAlpha (0.6f));
    // The dark stroke goes first so the orange fill covers its inner half, leaving a thin dark
    // edge round the inlay.
    g.strokePath (pointer, juce::PathStrokeType (w * 0.35f));
    g.setColour (Palette::orange);
    g.fillPath (pointer);

    // The inlay's paint is glossy: a paler line down its middle.
    juce::Path gloss;
    gloss.addRoundedRectangle (-w * 0.15f, -face * 0.93f, w * 0.3f, face * 0.56f, w * 0.15f);
    g.setColour (Palette::orange.brighter (0.35f).withAlpha (0.8f));
    g.fillPath (gloss, juce::AffineTransform::rotation (angle).translated (centre));
}

void spacedText (juce::Graphics& g, const juce::String& text, juce::Font font, float tracking,
                 juce::Rectangle<float> area, juce::Colour colour, juce::Justification justification)
{
    // JUCE's extra kerning is a fraction of the font height added after every character.
    font.setExtraKerningFactor (tracking);
    g.setFont (font);
    g.setColour (colour);
    // The tracking also trails the last letter; shift back half of it so the
    // word stays centred on its place.
    const float trailing = font.getHeight() * tracking * 0.5f;
    g.drawText (text, area.translated (trailing, 0.0f), justification, false);
}

} // namespace Artwork::Shading
