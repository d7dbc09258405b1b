#pragma once

#include <juce_graphics/juce_graphics.h>

namespace Artwork
{

// The Open Sans faces the artwork prints with, loaded once from the
// generator's own embedded copies so the images come out the same on every
// machine, whatever fonts it has installed.
class Typefaces
{
public:
    static juce::Font regular (float height);
    static juce::Font semiBold (float height);
    static juce::Font bold (float height);
    static juce::Font condensedBold (float height);

private:
    static juce::Font make (const char* data, int size, float height);
};

} // namespace Artwork
