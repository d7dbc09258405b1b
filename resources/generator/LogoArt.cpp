#include "LogoArt.h"

#include "Filmstrip.h"
#include "LogoMark.h"
#include "Palette.h"
#include "Shading.h"
#include "Typefaces.h"

namespace Artwork
{

namespace
{
    // 0 before start, 1 after start + length, eased in between.
    float easedStep (float progress, float start, float length)
    {
        const float x = juce::jlimit (0.0f, 1.0f, (progress - start) / length);
        return x * x * (3.0f - 2.0f * x);
    }
} // namespace

void LogoArt::paintFrame (juce::Graphics& g, float progress)
{
    g.fillAll (juce::Colours::black);

    const auto markBounds = juce::Rectangle<float> (106.0f, 140.0f).withCentre ({ 120.0f, 96.0f });
    const auto markCentre = markBounds.getCentre();

    // The outline is there from the start and gives way to the lit facets.
    const float outline = 1.0f - easedStep (progress, 0.35f, 0.45f);
    if (outline > 0.0f)
    {
        g.setColour (Palette::grey.withAlpha (outline));
        for (const auto& face : LogoMark::faces (markBounds))
            g.strokePath (face, juce::PathStrokeType (2.0f, juce::PathStrokeType::curved));
    }

    // The facets fly in from outside one after another, darkest first, and
    // settle into the block.
    const auto facets = LogoMark::facets (markBounds);
    for (size_t i = 0; i < facets.size(); ++i)
    {
        const float arrival = easedStep (progress, 0.09f * (float) i, 0.32f);
        if (arrival <= 0.0f)
            continue;

        const auto direction = facets[i].getBounds().getCentre() - markCentre;
        const float distance = (1.0f - arrival) * 0.9f;
        g.setColour (LogoMark::reds[i].withAlpha (arrival));
        const auto place = juce::AffineTransform::translation (direction * distance);
        g.fillPath (facets[i], place);
        // A hairline of the facet's own colour closes the seams between neighbours.
        g.strokePath (facets[i], juce::PathStrokeType (0.8f), place);
    }

    // A glint runs across the finished block.
    const float glint = juce::jlimit (0.0f, 1.0f, (progress - 0.72f) / 0.26f);
    if (glint > 0.0f && glint < 1.0f)
    {
        juce::Path block;
        for (const auto& facet : facets)
            block.addPath (facet);
        juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (block);
        const float x = markBounds.getX() - 60.0f + glint * (markBounds.getWidth() + 120.0f);
        juce::ColourGradient band (juce::Colours::white.withAlpha (0.0f), x - 28.0f, markBounds.getY(),
                                   juce::Colours::white.withAlpha (0.0f), x + 28.0f, markBounds.getY() + 20.0f, false);
        band.addColour (0.5, juce::Colours::white.withAlpha (0.45f));
        g.setGradientFill (band);
        g.fillRect (markBounds.expanded (10.0f));
    }

    // The name closes up as it fades in under the mark.
    const float name = easedStep (progress, 0.5f, 0.45f);
    if (name > 0.0f)
        Shading::spacedText (g, "ZORVAN", Typefaces::bold (30.0f), 0.55f - 0.3f * name,
                             { 0.0f, 182.0f, 240.0f, 40.0f }, Palette::print.withAlpha (name));
}

juce::Image LogoArt::make()
{
    return Filmstrip::build (240, 240, frameCount, [] (juce::Graphics& g, int frame)
    {
        paintFrame (g, (float) frame / (float) (frameCount - 1));
    });
}

} // namespace Artwork
