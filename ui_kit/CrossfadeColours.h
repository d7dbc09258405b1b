#pragma once

#include <juce_graphics/juce_graphics.h>

namespace Zorvan
{
/** Two colours for the two shares of a balance: at 0 entry 0 is the plain
    base grey and entry 1 the target orange, at 1 the reverse; the larger
    share leans to orange. */
struct CrossfadeColours
{
    CrossfadeColours();

    /** Recomputes both entries for a share c of entry 0; c is limited to 0..1. */
    void update (float c);

    juce::Colour operator[] (int index) const noexcept { return colours[index == 0 ? 0 : 1]; }

    juce::Colour colours[2];
    juce::Colour baseColour;
    juce::Colour targetColour;
    float exponent;
};
} // namespace Zorvan
