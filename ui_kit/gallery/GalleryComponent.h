#pragma once

#include "GallerySection.h"

#include "ui_kit/LookAndFeel.h"

/** Every registered section stacked top to bottom in the kit's look. */
class GalleryComponent : public juce::Component
{
public:
    static constexpr int galleryWidth = 1100;

    GalleryComponent();
    ~GalleryComponent() override;

    /** Height of all sections at the gallery's width. */
    int getPreferredHeight() const;

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    Zorvan::LookAndFeel lookAndFeel;
    std::vector<std::unique_ptr<GallerySection>> sections;
};
