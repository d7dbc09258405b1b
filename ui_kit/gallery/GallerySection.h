#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

/** One titled band of the kit gallery. A section owns its widgets, adds each
    with a caption, and the base lays them out left to right, wrapping at the
    gallery's width, with the caption under each.

    To add a section, write one file with a GallerySection subclass and one
    registration line at file scope:

        static const GallerySectionRegistration meters { 50, [] { return std::make_unique<MeterSection>(); } };

    The number orders the sections from the top. */
class GallerySection : public juce::Component
{
public:
    explicit GallerySection (const juce::String& title);
    ~GallerySection() override;

    const juce::String& getTitle() const noexcept { return title; }

    /** The height the section needs when laid out at this width. */
    int getPreferredHeight (int width) const;

    void paint (juce::Graphics&) override;
    void resized() override;

protected:
    /** Places item in the flow; it stays owned by the section. */
    void addItem (juce::Component& item, const juce::String& caption, juce::Point<int> size);

    /** Changes the caption under an item already added. */
    void setCaption (juce::Component& item, const juce::String& caption);

    static constexpr int titleHeight = 30;
    static constexpr int captionHeight = 34;
    static constexpr int gap = 16;

private:
    struct Item
    {
        juce::Component* component;
        juce::String caption;
        juce::Point<int> size;
        juce::Rectangle<int> cell;
    };

    /** Cells for every item at this width; returns the height used. */
    int layOut (int width, std::vector<juce::Rectangle<int>>& cells) const;

    juce::String title;
    std::vector<Item> items;
};

using GallerySectionFactory = std::function<std::unique_ptr<GallerySection>()>;

/** Registers a section maker at static-initialisation time. */
struct GallerySectionRegistration
{
    GallerySectionRegistration (int order, GallerySectionFactory factory);
};

/** A fresh instance of every registered section, top to bottom. */
std::vector<std::unique_ptr<GallerySection>> makeRegisteredGallerySections();

/** An image of the product's binary data by resource name, e.g.
    "levelKnob_png"; null when the build carries no such image. */
juce::Image galleryArtwork (const char* resourceName);
