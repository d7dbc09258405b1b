#include "BackgroundArt.h"

#include "DisplayTexts.h"
#include "FaceLayout.h"
#include "KnobArt.h"
#include "LogoMark.h"
#include "Palette.h"
#include "Shading.h"
#include "Typefaces.h"

namespace Artwork
{

namespace
{
    const juce::Rectangle<float> enclosure { 12.0f, 64.0f, 1036.0f, 1224.0f };
    const float enclosureCorner = 44.0f;
    // The deck leaves a flange of bare casting on either side for the screws.
    const juce::Rectangle<float> deck { 84.0f, 214.0f, 892.0f, 522.0f };
    const float deckCorner = 20.0f;

    juce::Path roundedRect (juce::Rectangle<float> r, float corner)
    {
        juce::Path p;
        p.addRoundedRectangle (r, corner);
        return p;
    }

    // A line printed radially around a knob.
    void tick (juce::Graphics& g, juce::Point<float> centre, float angle, float inner, float outer, float thickness)
    {
        g.drawLine ({ Shading::polar (centre, inner, angle), Shading::polar (centre, outer, angle) }, thickness);
    }

    // A shallow well pressed into the face around a knob: darker, and lit on
    // its lower rim.
    void well (juce::Graphics& g, juce::Point<float> centre, float radius)
    {
        juce::Path disc;
        disc.addEllipse (juce::Rectangle<float> (radius * 2.0f, radius * 2.0f).withCentre (centre));
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xff060607), centre.x, centre.y - radius,
                                                 juce::Colour (0xff1a1a1c), centre.x, centre.y + radius, false));
        g.fillPath (disc);
        g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha (0.8f), centre.x, centre.y - radius,
                                                 juce::Colours::white.withAlpha (0.16f), centre.x, centre.y + radius, false));
        g.strokePath (disc, juce::PathStrokeType (1.5f));
    }
} // namespace

void BackgroundArt::paintEnclosure (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black);

    const auto body = roundedRect (enclosure, enclosureCorner);
    g.setGradientFill (juce::ColourGradient (Palette::enclosureTop, 0.0f, enclosure.getY(),
                                             Palette::enclosureBottom, 0.0f, enclosure.getBottom(), false));
    g.fillPath (body);

    // The rounded edge of the casting: lit along the top and left, falling
    // into shadow towards the bottom and right.
    for (int step = 0; step < 10; ++step)
    {
        const float inset = 1.0f + (float) step * 1.6f;
        const float fade = 1.0f - (float) step / 10.0f;
        juce::ColourGradient edge (juce::Colours::white.withAlpha (0.13f * fade), enclosure.getX(), enclosure.getY(),
                                   juce::Colours::black.withAlpha (0.55f * fade), enclosure.getRight(), enclosure.getBottom(), false);
        edge.addColour (0.5, juce::Colours::white.withAlpha (0.02f * fade));
        g.setGradientFill (edge);
        g.strokePath (roundedRect (enclosure.reduced (inset), enclosureCorner - inset), juce::PathStrokeType (1.6f));
    }
    g.setColour (juce::Colours::black);
    g.strokePath (body, juce::PathStrokeType (2.0f));

    // The settings panel lies over the strip above the deck, its controls
    // spread across the whole width, and the picture shows through it: the
    // upper screws sit in the side flanges below that strip, where no control
    // of the panel ever covers them.
    for (auto place : { juce::Point<float> (48.0f, FaceLayout::settingsPanelBottom + 40.0f),
                        juce::Point<float> (1012.0f, FaceLayout::settingsPanelBottom + 40.0f),
                        juce::Point<float> (48.0f, 1248.0f), juce::Point<float> (1012.0f, 1248.0f) })
        Shading::screw (g, place, 11.0f, 0.3f + place.x * 0.001f + place.y * 0.0007f);
}

void BackgroundArt::paintDeck (juce::Graphics& g)
{
    // The controls sit on a darker plate let into the casting.
    const auto plate = roundedRect (deck, deckCorner);
    g.setGradientFill (juce::ColourGradient (Palette::deckTop, 0.0f, deck.getY(), Palette::deckBottom, 0.0f, deck.getBottom(), false));
    g.fillPath (plate);

    {
        juce::Path wall;
        wall.addRoundedRectangle (deck.expanded (30.0f), deckCorner + 30.0f);
        wall.addRoundedRectangle (deck, deckCorner);
        wall.setUsingNonZeroWinding (false);
        juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (plate);
        juce::DropShadow (juce::Colours::black.withAlpha (0.9f), 16, { 2, 6 }).drawForPath (g, wall);
    }

    g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha (0.9f), 0.0f, deck.getY(),
                                             juce::Colours::white.withAlpha (0.14f), 0.0f, deck.getBottom(), false));
    g.strokePath (roundedRect (deck.expanded (1.0f), deckCorner + 1.0f), juce::PathStrokeType (2.0f));
}

void BackgroundArt::paintKeyRing (juce::Graphics& g)
{
    const auto centre = FaceLayout::keyKnob.toFloat().getCentre();
    well (g, centre, KnobArt::keyCapRadius + 9.0f);

    for (int key = 0; key < 12; ++key)
    {
        const float angle = KnobArt::keyAngle (key);
        g.setColour (Palette::dimPrint);
        tick (g, centre, angle, KnobArt::keyCapRadius + 12.0f, KnobArt::keyCapRadius + 21.0f, 3.0f);

        // Each name is centred on its click area, so clicking a name picks it.
        const auto area = FaceLayout::keyShortcutArea ((size_t) key).toFloat();
        const juce::String name (DisplayTexts::keyNames.at ((size_t) key));
        g.setFont (Typefaces::bold (name.length() > 1 ? 28.0f : 32.0f));
        g.setColour (Palette::print);
        g.drawFittedText (name, area.toNearestInt().expanded (8, 0), juce::Justification::centred, 1, 0.8f);
    }
}

void BackgroundArt::paintKnobScales (juce::Graphics& g)
{
    constexpr int ticks = 11;
    for (const auto& knob : FaceLayout::largeKnobs)
    {
        const auto centre = knob.bounds.toFloat().getCentre();
        well (g, centre, KnobArt::levelCapRadius + 8.0f);

        for (int i = 0; i < ticks; ++i)
        {
            const float angle = KnobArt::sweepStart + (KnobArt::sweepEnd - KnobArt::sweepStart) * (float) i / (float) (ticks - 1);
            const bool end = i == 0 || i == ticks - 1;
            g.setColour (end ? Palette::print : Palette::dimPrint);
            tick (g, centre, angle, KnobArt::levelCapRadius + 12.0f, KnobArt::levelCapRadius + (end ? 23.0f : 19.0f), end ? 3.5f : 2.5f);
        }
    }
}

void BackgroundArt::paintWindows (juce::Graphics& g)
{
    // One window holds a display and its pair of step buttons.
    auto window = [&g] (juce::Rectangle<int> display, juce::Rectangle<int> arrows)
    {
        Shading::recess (g, display.getUnion (arrows).toFloat().expanded (5.0f), 9.0f, 6.0f);
    };

    window (FaceLayout::scaleDisplay, FaceLayout::scaleArrows);
    for (size_t i = 0; i < FaceLayout::noteDisplays.size(); ++i)
        window (FaceLayout::noteDisplays[i], FaceLayout::noteArrows[i]);
}

void BackgroundArt::paintLabels (juce::Graphics& g)
{
    const auto labelFont = Typefaces::bold (30.0f);
    const float tracking = 0.12f;

    auto above = [] (juce::Rectangle<int> r, float gap) { return juce::Rectangle<float> ((float) r.getX() - 40.0f, (float) r.getY() - gap - 34.0f, (float) r.getWidth() + 80.0f, 34.0f); };
    auto below = [] (juce::Rectangle<int> r, float gap) { return juce::Rectangle<float> ((float) r.getX() - 40.0f, (float) r.getBottom() + gap, (float) r.getWidth() + 80.0f, 34.0f); };

    for (const auto& knob : FaceLayout::largeKnobs)
        Shading::spacedText (g, knob.label, labelFont, tracking,
                             knob.labelAbove ? above (knob.bounds, 2.0f) : below (knob.bounds, 6.0f), Palette::print);

    Shading::spacedText (g, "KEY", labelFont, tracking,
                         above (FaceLayout::keyKnob, 16.0f), Palette::print);
    Shading::spacedText (g, "SCALE", labelFont, tracking,
                         above (FaceLayout::scaleDisplay.getUnion (FaceLayout::scaleArrows), 12.0f), Palette::print);
}

void BackgroundArt::paintLowerPanel (juce::Graphics& g)
{
    // The name, printed large under the deck, with the orange rule and the
    // line of what it does.
    Shading::spacedText (g, "PAVLORE CORVANTHIL", Typefaces::bold (58.0f), 0.16f,
                         { 0.0f, 762.0f, (float) FaceLayout::width, 74.0f }, Palette::print);

    const float ruleY = 858.0f;
    g.setColour (Palette::orange);
    g.fillRect (juce::Rectangle<float> (150.0f, ruleY - 1.5f, 220.0f, 3.0f));
    g.fillRect (juce::Rectangle<float> ((float) FaceLayout::width - 370.0f, ruleY - 1.5f, 220.0f, 3.0f));
    Shading::spacedText (g, "HARMONIZER", Typefaces::bold (32.0f), 0.35f,
                         { 370.0f, ruleY - 20.0f, (float) FaceLayout::width - 740.0f, 40.0f }, Palette::orange);

    // The jacks on the sides of the casting: the signal comes in on the right
    // and leaves on the left, and both arrows follow it.
    const auto small = Typefaces::bold (28.0f);
    Shading::spacedText (g, "OUTPUT", small, 0.2f, { 60.0f, 1030.0f, 200.0f, 30.0f }, Palette::dimPrint, juce::Justification::centredLeft);
    Shading::spacedText (g, "INPUT", small, 0.2f, { 800.0f, 1030.0f, 200.0f, 30.0f }, Palette::dimPrint, juce::Justification::centredRight);
    g.setColour (Palette::dimPrint);
    for (float tipX : { 60.0f, 922.0f })
    {
        juce::Path arrow;
        arrow.addTriangle (tipX, 1075.0f, tipX + 20.0f, 1065.0f, tipX + 20.0f, 1085.0f);
        arrow.addRectangle (tipX + 18.0f, 1073.5f, 60.0f, 3.0f);
        g.fillPath (arrow);
    }

    // The maker's mark under the footswitch.
    const auto markBounds = juce::Rectangle<float> (27.0f, 36.0f).withCentre ({ 468.0f, 1226.0f });
    g.setColour (Palette::grey);
    for (const auto& face : LogoMark::faces (markBounds))
        g.strokePath (face, juce::PathStrokeType (1.6f, juce::PathStrokeType::curved));
    Shading::spacedText (g, "ZORVAN", Typefaces::bold (28.0f), 0.3f, { 490.0f, 1208.0f, 160.0f, 36.0f }, Palette::grey,
                         juce::Justification::centredLeft);
}

juce::Image BackgroundArt::make()
{
    juce::Image image (juce::Image::ARGB, FaceLayout::width, FaceLayout::height, true);
    {
        juce::Graphics g (image);
        paintEnclosure (g);
    }
    // Grain goes on the bare casting, before anything is printed on it.
    Shading::addGrain (image, enclosure.toNearestInt(), 0.035f, 20261212);

    juce::Graphics g (image);
    paintDeck (g);
    paintKeyRing (g);
    paintKnobScales (g);
    paintWindows (g);
    paintLabels (g);
    paintLowerPanel (g);
    return image;
}

} // namespace Artwork
