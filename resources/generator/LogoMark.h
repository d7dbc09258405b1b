#pragma once

#include <array>

#include <juce_graphics/juce_graphics.h>

namespace Artwork
{

// The maker's mark: a block seen from above one corner, its three faces each
// cut into two facets. The same geometry as the vector logo button, so the
// mark reads the same in the About box, on the face and in the top bar.
class LogoMark
{
public:
    // The three faces: top, left, right.
    static std::array<juce::Path, 3> faces (juce::Rectangle<float> bounds);

    // The six facets, darkest first: lower left, upper left, the two of the
    // right face, then the two of the top.
    static std::array<juce::Path, 6> facets (juce::Rectangle<float> bounds);

    // The fills of the lit mark, in the order of the facets.
    static const std::array<juce::Colour, 6> reds;
};

} // namespace Artwork
