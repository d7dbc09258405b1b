#pragma once

#include <array>
#include <functional>

#include <juce_graphics/juce_graphics.h>

namespace Artwork
{

// Every image the product is built with: the file name it is written under
// (and so, with the dot as an underscore, its resource name), and how to make it.
class ImageCatalogue
{
public:
    struct Entry
    {
        const char* fileName;
        std::function<juce::Image()> make;
    };

    static const std::array<Entry, 9>& entries();
};

} // namespace Artwork
