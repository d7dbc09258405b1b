/*
 * Derives the mark's geometry from one bounding rectangle: seven corner points, joined into three
 * faces or six triangular facets, plus the facet colours.
 */
#include "LogoMark.h"

namespace Artwork
{

namespace
{
    struct Corners
    {
        juce::Point<float> top, upperRight, lowerRight, bottom, lowerLeft, upperLeft, middle;
    };

    // A quarter of the height from each end gives the block its isometric look.
    Corners cornersOf (juce::Rectangle<float> b)
    {
        // For a 140 px tall box q is 35, so the side corners sit 35 px below the top and above the
        // bottom, and the middle point sits at 70, the box's centre.
        const float q = b.getHeight() * 0.25f;
        const float cx = b.getCentreX();
        return { { cx, b.getY() },
                 { b.getRight(), b.getY() + q },
                 { b.getRight(), b.getBottom() - q },
                 { cx, b.getBottom() },
                 { b.getX(), b.getBottom() - q },
                 { b.getX(), b.getY() + q },
                 { cx, b.getY() + 2.0f * q } };
    }

    // Starts a subpath at the first point, joins the rest in order and closes back to the start.
    juce::Path polygon (std::initializer_list<juce::Point<float>> points)
    {
        juce::Path p;
        bool first = true;
        for (auto pt : points)
        {
            if (first)
                p.startNewSubPath (pt);
            else
                p.lineTo (pt);
            first = false;
        }
        p.closeSubPath();
        return p;
    }
} // namespace

// Entries 2 and 3, the two facets of the right face, share one colour.
const std::array<juce::Colour, 6> LogoMark::reds {
    juce::Colour (168, 38, 35), juce::Colour (175, 41, 36), juce::Colour (208, 60, 40),
    juce::Colour (208, 60, 40), juce::Colour (223, 72, 42), juce::Colour (240, 85, 43)
};

std::array<juce::Path, 3> LogoMark::faces (juce::Rectangle<float> bounds)
{
    const auto c = cornersOf (bounds);
    return { polygon ({ c.top, c.upperRight, c.middle, c.upperLeft }),
             polygon ({ c.upperLeft, c.middle, c.bottom, c.lowerLeft }),
             polygon ({ c.middle, c.upperRight, c.lowerRight, c.bottom }) };
}

std::array<juce::Path, 6> LogoMark::facets (juce::Rectangle<float> bounds)
{
    const auto c = cornersOf (bounds);
    // Each face is split along one diagonal: the left face from middle to lower left, the right
    // from upper right to bottom, the top from top to middle.
    return { polygon ({ c.middle, c.bottom, c.lowerLeft }),
             polygon ({ c.upperLeft, c.middle, c.lowerLeft }),
             polygon ({ c.middle, c.upperRight, c.bottom }),
             polygon ({ c.upperRight, c.lowerRight, c.bottom }),
             polygon ({ c.top, c.middle, c.upperLeft }),
             polygon ({ c.top, c.upperRight, c.middle }) };
}

} // namespace Artwork
