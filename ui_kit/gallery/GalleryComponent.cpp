/*
 * Builds every registered section and stacks them in registry order under one look-and-feel. The
 * component sizes itself to their summed preferred heights at the fixed gallery width.
 */
#include "GalleryComponent.h"

#include "plugin/SharedConstants.h"

GalleryComponent::GalleryComponent()
    : sections (makeRegisteredGallerySections())
{
    // The look is set on the parent, so every section and widget inherits it.
    setLookAndFeel (&lookAndFeel);

    for (auto& section : sections)
        addAndMakeVisible (*section);

    setSize (galleryWidth, getPreferredHeight());
}

GalleryComponent::~GalleryComponent()
{
    // The sections go before the look they were drawn with.
    sections.clear();
    // The component stops pointing at the member look before that look is destroyed.
    setLookAndFeel (nullptr);
}

int GalleryComponent::getPreferredHeight() const
{
    int height = 0;
    for (const auto& section : sections)
        height += section->getPreferredHeight (galleryWidth);
    return height;
}

void GalleryComponent::paint (juce::Graphics& g)
{
    g.fillAll (Zorvan::blackColour.brighter (0.05f));
}

void GalleryComponent::resized()
{
    auto area = getLocalBounds();

    // Each section takes its preferred height from the top at the current width. Any space left
    // below stays blank.
    for (auto& section : sections)
        section->setBounds (area.removeFromTop (section->getPreferredHeight (getWidth())));
}
