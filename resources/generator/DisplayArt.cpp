/*
 * Paints the lit display windows as filmstrips with one frame per name. scale() draws each of
 * DisplayTexts::scaleNames in a 340 x 84 frame and note() each of the interval names in a 130 x 76
 * frame, so each frame count follows its list's size. Both go through paintWindow, which layers
 * the glass, the diffuser lines, the glowing text, the reflection and the lit edge, each painted
 * over the one before.
 */
#include "DisplayArt.h"

#include "DisplayTexts.h"
#include "Filmstrip.h"
#include "Palette.h"
#include "Shading.h"
#include "Typefaces.h"

namespace Artwork
{

void DisplayArt::paintWindow (juce::Graphics& g, juce::Rectangle<int> area, const juce::String& text, float textHeight)
{
    const auto bounds = area.toFloat();
    const float corner = 5.0f;

    // The glass: a faint warm glow from the lit characters behind it.
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff1d120c), bounds.getCentreX(), bounds.getCentreY(),
                                             Palette::glass, bounds.getX(), bounds.getY(), true));
    // The gradient above is radial because its last argument is true. It is warm at the centre and
    // reaches the glass colour at the distance of the top-left corner.
    g.fillRoundedRectangle (bounds, corner);

    // Fine horizontal lines, the grain of the diffuser behind the glass.
    g.setColour (juce::Colours::black.withAlpha (0.22f));
    // These are 1-pixel lines every 3 pixels, starting 2 below the top. In an 84-high window they
    // fall at y 2, 5 and so on up to 83.
    for (float y = bounds.getY() + 2.0f; y < bounds.getBottom(); y += 3.0f)
        g.fillRect (bounds.getX(), y, bounds.getWidth(), 1.0f);

    // The text is drawn before the reflection and the edge, so both lie over the glyphs. The value
    // passed after the colour scales with the text height: 7.92 at 44.
    Shading::drawGlowingText (g, text, Typefaces::condensedBold (textHeight),
                              area.reduced (10, 4), Palette::orange, textHeight * 0.18f, 0.6f);

    // Reflection on the glass: a pale band across the upper half.
    juce::Path reflection;
    reflection.startNewSubPath (bounds.getX(), bounds.getY());
    reflection.lineTo (bounds.getRight(), bounds.getY());
    // In an 84-high window, the band's right end reaches y 18.48 and its left end y 33.6. It bows
    // down towards a control point at 43.68.
    reflection.lineTo (bounds.getRight(), bounds.getY() + bounds.getHeight() * 0.22f);
    reflection.quadraticTo (bounds.getCentreX(), bounds.getY() + bounds.getHeight() * 0.52f,
                            bounds.getX(), bounds.getY() + bounds.getHeight() * 0.40f);
    reflection.closeSubPath();
    g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (0.10f), 0.0f, bounds.getY(),
                                             juce::Colours::white.withAlpha (0.02f), 0.0f, bounds.getCentreY(), false));
    g.fillPath (reflection);

    // The glass's edge, lit on top and in shadow below.
    g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (0.25f), 0.0f, bounds.getY(),
                                             juce::Colours::black.withAlpha (0.6f), 0.0f, bounds.getBottom(), false));
    // The inset is half the 1.5 stroke width, which keeps the whole stroke inside the bounds.
    g.drawRoundedRectangle (bounds.reduced (0.75f), corner, 1.5f);
}

juce::Image DisplayArt::scale()
{
    return Filmstrip::build (340, 84, (int) DisplayTexts::scaleNames.size(), [] (juce::Graphics& g, int frame)
    {
        paintWindow (g, { 0, 0, 340, 84 }, DisplayTexts::scaleNames.at ((size_t) frame), 44.0f);
    });
}

juce::Image DisplayArt::note()
{
    return Filmstrip::build (130, 76, (int) DisplayTexts::intervalNames.size(), [] (juce::Graphics& g, int frame)
    {
        paintWindow (g, { 0, 0, 130, 76 }, DisplayTexts::intervalNames.at ((size_t) frame), 44.0f);
    });
}

} // namespace Artwork
