#include "SvgPreview.h"

namespace Artwork
{

juce::Image SvgPreview::render (const char* svgText, int width, int height, int scale)
{
    const auto xml = juce::parseXML (juce::String::fromUTF8 (svgText));
    if (xml == nullptr)
        return {};

    const auto drawable = juce::Drawable::createFromSVG (*xml);
    if (drawable == nullptr)
        return {};

    // On the black of the top bar, where the buttons are shown.
    juce::Image image (juce::Image::ARGB, width * scale, height * scale, true);
    juce::Graphics g (image);
    g.fillAll (juce::Colours::black);
    drawable->drawWithin (g, image.getBounds().toFloat(), juce::RectanglePlacement::centred, 1.0f);
    return image;
}

} // namespace Artwork
