/*
 * Lays out a section's captioned items in wrapping rows, paints the title band and captions, and
 * keeps a static registry of section factories keyed by order. layOut alone computes positions.
 * getPreferredHeight uses only its height, while resized stores each item's cell and places the
 * item's component in it. paint draws captions inside those stored cells, so captions land in
 * place only after a resize.
 */
#include "GallerySection.h"

#include "plugin/SharedConstants.h"
#include "ui_kit/LookAndFeel.h"

#include <BinaryData.h>

#include <algorithm>
#include <map>

GallerySection::GallerySection (const juce::String& sectionTitle)
    : title (sectionTitle)
{
}

GallerySection::~GallerySection() = default;

void GallerySection::addItem (juce::Component& item, const juce::String& caption, juce::Point<int> size)
{
    // The cell stays empty until resized fills it.
    items.push_back ({ &item, caption, size, {} });
    addAndMakeVisible (item);
}

void GallerySection::setCaption (juce::Component& item, const juce::String& caption)
{
    for (auto& entry : items)
        if (entry.component == &item)
            entry.caption = caption;

    repaint();
}

int GallerySection::layOut (int width, std::vector<juce::Rectangle<int>>& cells) const
{
    cells.clear();
    int x = gap;
    int y = titleHeight + gap;
    int rowHeight = 0;

    for (const auto& item : items)
    {
        // Cells are at least 110 wide so captions fit, and narrower items are centred in them.
        const int cellWidth = std::max (item.size.x, 110);
        const int cellHeight = item.size.y + captionHeight;

        // An item wraps only when it is not first in its row, so one item wider than the width
        // keeps a row to itself. At width 1100, 96-wide knobs get 110-wide cells and cell k starts
        // at 16 + 126k; k = 7 ends at 1008, k = 8 would pass 1084, so eight fit per row.
        if (x > gap && x + cellWidth > width - gap)
        {
            x = gap;
            y += rowHeight + gap;
            rowHeight = 0;
        }

        cells.emplace_back (x, y, cellWidth, cellHeight);
        x += cellWidth + gap;
        rowHeight = std::max (rowHeight, cellHeight);
    }

    // The height reaches the bottom of the last row plus one gap. With no items it is 30 + 16 + 0
    // + 16 = 62.
    return y + rowHeight + gap;
}

int GallerySection::getPreferredHeight (int width) const
{
    std::vector<juce::Rectangle<int>> cells;
    return layOut (width, cells);
}

void GallerySection::resized()
{
    std::vector<juce::Rectangle<int>> cells;
    layOut (getWidth(), cells);

    for (size_t i = 0; i < items.size(); ++i)
    {
        auto& item = items[i];
        // layOut emits one cell per item in order, so the indices match.
        item.cell = cells[i];
        // The component is centred across its cell and aligned to the cell's top, which leaves the
        // caption strip free below.
        item.component->setBounds (juce::Rectangle<int> (item.size.x, item.size.y)
                                       .withCentre ({ item.cell.getCentreX(), item.cell.getY() + item.size.y / 2 }));
    }
}

void GallerySection::paint (juce::Graphics& g)
{
    g.setColour (Zorvan::blackBrighterColour);
    g.fillRect (getLocalBounds().removeFromTop (titleHeight));

    auto titleFont = Zorvan::makeButtonFont();
    g.setFont (titleFont);
    g.setColour (Zorvan::orangeColour);
    g.drawText (title, getLocalBounds().removeFromTop (titleHeight).reduced (gap, 0), juce::Justification::centredLeft);

    g.setFont (Zorvan::makeTextFont().withHeight (12.0f));
    g.setColour (Zorvan::greyColour);

    for (const auto& item : items)
        g.drawFittedText (item.caption, item.cell.withTop (item.cell.getBottom() - captionHeight + 2),
                          juce::Justification::centredTop, 2, 0.8f);
}

//==============================================================================
namespace
{
std::multimap<int, GallerySectionFactory>& registry()
{
    // A function-local static is built on first use, so registrations running from other files'
    // static initialisers always find it ready.
    static std::multimap<int, GallerySectionFactory> factories;
    return factories;
}
} // namespace

GallerySectionRegistration::GallerySectionRegistration (int order, GallerySectionFactory factory)
{
    // multimap keeps equal keys in insertion order. Sections that share a number across files
    // follow static-initialisation order, which is unspecified.
    registry().emplace (order, std::move (factory));
}

std::vector<std::unique_ptr<GallerySection>> makeRegisteredGallerySections()
{
    std::vector<std::unique_ptr<GallerySection>> sections;

    // Keys run in ascending order, so the lowest number ends up at the top.
    for (const auto& entry : registry())
        sections.push_back (entry.second());

    return sections;
}

//==============================================================================
juce::Image galleryArtwork (const char* resourceName)
{
    int size = 0;

    // An unknown name yields no data and an empty image. ImageCache keeps each decoded image, so
    // repeated names reuse it.
    if (const auto* data = BinaryData::getNamedResource (resourceName, size))
        return juce::ImageCache::getFromMemory (data, size);

    return {};
}
