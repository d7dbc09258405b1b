#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace Artwork
{

// Renders a vector button document to an image, so the documents can be
// looked at beside the bitmaps. Returns a null image if the text is not a
// document JUCE can draw.
class SvgPreview
{
public:
    static juce::Image render (const char* svgText, int width, int height, int scale);
};

} // namespace Artwork
