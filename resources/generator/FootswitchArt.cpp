/*
 * Paints the four footswitch frames: a chrome hex nut, a threaded collar and a plunger below, and
 * a lamp in a chrome bezel above, all lit from the upper left. make() gives Filmstrip a painter
 * that works out lit and pressed from the frame index. The painter then draws the switch and the
 * lamp at fixed points in each 180 x 260 slot. The circle and chrome helpers give every round part
 * the same shape builder and diagonal metal gradient.
 */
#include "FootswitchArt.h"

#include "Filmstrip.h"
#include "Palette.h"
#include "Shading.h"

namespace Artwork
{

namespace
{
    // Builds a closed ellipse of the given radius around the centre; every round part and its
    // shadow uses it.
    juce::Path circle (juce::Point<float> centre, float radius)
    {
        juce::Path p;
        p.addEllipse (juce::Rectangle<float> (radius * 2.0f, radius * 2.0f).withCentre (centre));
        return p;
    }

    // The gradient runs from pale at the upper left to dark at the lower right, with a darker stop
    // then a bright one near the middle. Brightness scales every stop, so 0.72 or 0.55 dims the
    // whole metal.
    juce::ColourGradient chrome (juce::Point<float> centre, float radius, float brightness)
    {
        juce::ColourGradient gradient (Palette::chromeLight.withMultipliedBrightness (brightness), centre.x - radius, centre.y - radius,
                                       Palette::chromeDark.withMultipliedBrightness (brightness), centre.x + radius, centre.y + radius, false);
        gradient.addColour (0.45, Palette::chromeMid.withMultipliedBrightness (brightness));
        gradient.addColour (0.55, Palette::chromeLight.withMultipliedBrightness (brightness * 0.9f));
        return gradient;
    }
} // namespace

void FootswitchArt::paintLamp (juce::Graphics& g, juce::Point<float> centre, bool lit)
{
    const float bezel = 20.0f, lens = 13.5f;

    // The glow is a radial gradient reaching 58 px, drawn before the bezel so the bezel covers its
    // middle; unlit frames skip it.
    if (lit)
    {
        // The glow spills onto the face around the bezel.
        juce::ColourGradient glow (Palette::orange.withAlpha (0.75f), centre.x, centre.y,
                                   Palette::orange.withAlpha (0.0f), centre.x + 58.0f, centre.y, true);
        glow.addColour (0.35, Palette::orange.withAlpha (0.3f));
        g.setGradientFill (glow);
        g.fillPath (circle (centre, 58.0f));
    }

    Shading::dropShadow (g, circle (centre, bezel), 4.0f, { 1, 2 }, 0.85f);
    g.setGradientFill (chrome (centre, bezel, 1.0f));
    g.fillPath (circle (centre, bezel));
    g.setColour (juce::Colours::black.withAlpha (0.7f));
    g.strokePath (circle (centre, lens + 1.2f), juce::PathStrokeType (2.0f));

    if (lit)
    {
        juce::ColourGradient core (juce::Colour (0xffffe2b8), centre.x - 1.0f, centre.y - 1.0f,
                                   Palette::orange.darker (0.3f), centre.x + lens, centre.y + lens, true);
        core.addColour (0.3, juce::Colour (0xffff9a4a));
        core.addColour (0.7, Palette::orange);
        g.setGradientFill (core);
    }
    else
    {
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xff4a1a0c), centre.x - 3.0f, centre.y - 3.0f,
                                                 juce::Colour (0xff120604), centre.x + lens, centre.y + lens, true));
    }
    g.fillPath (circle (centre, lens));

    // The dome of the lens catches a point of light either way.
    g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (lit ? 0.9f : 0.55f), centre.x - 4.0f, centre.y - 5.0f,
                                             juce::Colours::white.withAlpha (0.0f), centre.x - 4.0f + 5.0f, centre.y - 5.0f, true));
    // The highlight sits up and left of centre, toward the light, and fades to nothing at its own
    // 5 px edge.
    g.fillPath (circle ({ centre.x - 4.0f, centre.y - 5.0f }, 5.0f));
}

void FootswitchArt::paintSwitch (juce::Graphics& g, juce::Point<float> centre, bool pressed)
{
    // Hex nut holding the switch to the enclosure.
    juce::Path nut;
    const float nutRadius = 68.0f;
    for (int i = 0; i < 6; ++i)
    {
        // Corners start 30 degrees from up and step 60 degrees, so the flats lie across the top
        // and bottom.
        const auto corner = Shading::polar (centre, nutRadius, juce::MathConstants<float>::pi / 6.0f + (float) i * juce::MathConstants<float>::pi / 3.0f);
        if (i == 0)
            nut.startNewSubPath (corner);
        else
            nut.lineTo (corner);
    }
    nut.closeSubPath();
    nut = nut.createPathWithRoundedCorners (5.0f);
    Shading::dropShadow (g, nut, 10.0f, { 3, 6 }, 0.9f);
    g.setGradientFill (chrome (centre, nutRadius, 0.72f));
    g.fillPath (nut);
    // Each flat of the nut faces the light differently.
    for (int i = 0; i < 6; ++i)
    {
        const float a0 = juce::MathConstants<float>::pi / 6.0f + (float) i * juce::MathConstants<float>::pi / 3.0f;
        const float a1 = a0 + juce::MathConstants<float>::pi / 3.0f;
        juce::Path flat;
        flat.startNewSubPath (Shading::polar (centre, nutRadius - 1.0f, a0));
        flat.lineTo (Shading::polar (centre, nutRadius - 1.0f, a1));
        flat.lineTo (Shading::polar (centre, nutRadius - 12.0f, a1));
        flat.lineTo (Shading::polar (centre, nutRadius - 12.0f, a0));
        flat.closeSubPath();
        // Facing is the cosine between the flat's middle direction and the upper-left light. Flat
        // 4, centred at 300 degrees, gives about 0.97 and a 0.24 white wash. Flat 1, at 120
        // degrees, gives about -0.97 and a 0.43 black one.
        const float facing = std::cos ((a0 + a1) * 0.5f + juce::MathConstants<float>::pi * 0.25f);
        g.setColour (facing > 0.0f ? juce::Colours::white.withAlpha (0.25f * facing)
                                   : juce::Colours::black.withAlpha (-0.45f * facing));
        g.fillPath (flat);
    }
    g.setColour (juce::Colours::black.withAlpha (0.6f));
    g.strokePath (nut, juce::PathStrokeType (1.2f));

    // Threaded collar.
    const float collar = 52.0f;
    g.setGradientFill (chrome (centre, collar, 0.55f));
    g.fillPath (circle (centre, collar));
    // Grooves at radii 50, 48 and 46; the loop stops before 44.
    for (float r = collar - 2.0f; r > collar - 8.0f; r -= 2.0f)
    {
        g.setColour (juce::Colours::black.withAlpha (0.35f));
        g.strokePath (circle (centre, r), juce::PathStrokeType (0.8f));
    }

    // The plunger: it sinks into the collar when stepped on, so it shrinks a
    // little, darkens and loses most of its shadow.
    const float sink = pressed ? 4.0f : 0.0f;
    const float cap = pressed ? 39.0f : 42.0f;
    // Pressing moves the plunger 2 px down, half the sink, and shrinks its radius by 3 px.
    const auto capCentre = centre.translated (0.0f, sink * 0.5f);
    Shading::dropShadow (g, circle (capCentre, cap), pressed ? 2.0f : 7.0f, { pressed ? 0 : 2, pressed ? 1 : 4 }, 0.9f);
    g.setGradientFill (chrome (capCentre, cap, pressed ? 0.7f : 1.0f));
    g.fillPath (circle (capCentre, cap));

    // Turned rings on the plunger's face.
    for (float r = cap * 0.85f; r > 4.0f; r -= 4.0f)
    {
        g.setColour (juce::Colours::white.withAlpha (0.08f));
        // Each ring is doubled, pale offset to the upper left and dark to the lower right, so it
        // reads as a cut groove.
        g.strokePath (circle (capCentre.translated (-0.5f, -0.5f), r), juce::PathStrokeType (0.8f));
        g.setColour (juce::Colours::black.withAlpha (0.08f));
        g.strokePath (circle (capCentre.translated (0.5f, 0.5f), r), juce::PathStrokeType (0.8f));
    }
    g.setColour (juce::Colours::black.withAlpha (0.55f));
    g.strokePath (circle (capCentre, cap), juce::PathStrokeType (1.5f));
}

juce::Image FootswitchArt::make()
{
    return Filmstrip::build (180, 260, 4, [] (juce::Graphics& g, int frame)
    {
        // Frames 2 and 3 light the lamp and frames 1 and 3 press the switch, giving the order off,
        // off pressed, on, on pressed.
        const bool lit = frame >= 2;
        const bool pressed = frame == 1 || frame == 3;
        // At this centre the nut spans x 22 to 158 and its lowest flat sits near y 235, leaving
        // room for its shadow in the 260 px frame.
        paintSwitch (g, { 90.0f, 176.0f }, pressed);
        paintLamp (g, { 90.0f, 44.0f }, lit);
    });
}

} // namespace Artwork
