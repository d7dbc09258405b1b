#pragma once

#include <juce_graphics/juce_graphics.h>

namespace Artwork
{

// The face of the unit, 1060 x 1300: the enclosure, the recessed control
// deck, the printed labels and key names, the windows the displays sit in and
// the scales printed around the knobs.
class BackgroundArt
{
public:
    static juce::Image make();

private:
    static void paintEnclosure (juce::Graphics& g);
    static void paintDeck (juce::Graphics& g);
    static void paintKeyRing (juce::Graphics& g);
    static void paintKnobScales (juce::Graphics& g);
    static void paintWindows (juce::Graphics& g);
    static void paintLabels (juce::Graphics& g);
    static void paintLowerPanel (juce::Graphics& g);
};

} // namespace Artwork
