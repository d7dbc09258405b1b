/*
 * Builds fonts from font data compiled into the program rather than from installed faces. Each
 * public getter keeps one function-local static font, made on its first call at a nominal height
 * of 10. Every call then returns a copy resized to the height asked for, so the typeface is never
 * rebuilt.
 */
#include "Typefaces.h"

#include "ArtworkFonts.h"

namespace Artwork
{

// Wraps the in-memory font bytes as a typeface and gives the resulting font the requested height.
juce::Font Typefaces::make (const char* data, int size, float height)
{
    return juce::Font (juce::Typeface::createSystemTypefaceFor (data, (size_t) size)).withHeight (height);
}

// Each face is made once: the filmstrips print thousands of strings.
juce::Font Typefaces::regular (float height)
{
    // The 10 here only serves construction: callers always receive the copy resized by withHeight
    // below, never this height.
    static const juce::Font font = make (ArtworkFonts::OpenSansRegular_ttf, ArtworkFonts::OpenSansRegular_ttfSize, 10.0f);
    return font.withHeight (height);
}

juce::Font Typefaces::semiBold (float height)
{
    static const juce::Font font = make (ArtworkFonts::OpenSansSemibold_ttf, ArtworkFonts::OpenSansSemibold_ttfSize, 10.0f);
    return font.withHeight (height);
}

juce::Font Typefaces::bold (float height)
{
    static const juce::Font font = make (ArtworkFonts::OpenSansBold_ttf, ArtworkFonts::OpenSansBold_ttfSize, 10.0f);
    return font.withHeight (height);
}

juce::Font Typefaces::condensedBold (float height)
{
    static const juce::Font font = make (ArtworkFonts::OpenSansCondBold_ttf, ArtworkFonts::OpenSansCondBold_ttfSize, 10.0f);
    return font.withHeight (height);
}

} // namespace Artwork
