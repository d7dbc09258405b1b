#pragma once

#include <juce_graphics/juce_graphics.h>

namespace Artwork
{

// The face as the editor shows it: every filmstrip frame laid on the
// background at its control's place. For judging the artwork as a whole, at
// full size and at the editor's smallest scale; the product never loads it.
class FacePreview
{
public:
    struct Images
    {
        juce::Image background, footswitch, keyKnob, scaleDisplay, arrowUp, arrowDown, levelKnob, noteDisplay;
    };

    // `variant` picks a different set of frames (knob positions, names, switch state).
    static juce::Image compose (const Images& images, int variant);
};

} // namespace Artwork
