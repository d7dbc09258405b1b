#pragma once

#include "AboutDialogWindow.h"
#include "ProgramAccess.h"
#include "plugin/ProductInfo.h"
#include "plugin/SharedConstants.h"
#include "ui_kit/Animation/ScrollingString.h"
#include "ui_kit/Animation/Strip.h"

#include <BinaryData.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include <type_traits>
#include <utility>

namespace Zorvan::Pavlore::About
{
/** What the About box shows: the animated logo, the product's name and
    version, the format credits, the notice lines and the scrolling credits.
    Every length is a design metric times the editor's window scale, so the
    box looks the same at every editor size. */
template <typename EditorType>
class Content : public juce::Component
{
public:
    /** The metrics, indexing metricsAtScaleOne and metrics_. */
    enum Metric
    {
        borderInset,
        borderThickness,
        outerMargin,
        logoMargin,
        titleHeight,
        textHeight,
        smallTextHeight,
        gap,
        valueBoxHeight,
        valueBoxCorner,
        numMetrics
    };

    /** The layout areas, indexing areas_. */
    enum Area
    {
        logoArea,
        titleArea,
        versionArea,
        noticeArea,
        creditsArea,
        headingArea,
        scrollerArea,
        numAreas
    };

    static constexpr float metricsAtScaleOne[numMetrics] { 10.0f, 4.0f, 24.0f, 10.0f, 24.0f,
                                                           16.0f, 12.0f, 5.0f, 20.0f, 1.5f };

    Content (EditorType& editorToUse, bool showExtraCreditToUse)
        : editor (editorToUse), showExtraCredit (showExtraCreditToUse)
    {
        metrics_.addArray (metricsAtScaleOne, numMetrics);

        logoStrip_ = std::make_unique<Animation::Strip> (
            juce::ImageCache::getFromMemory (BinaryData::logo_png, BinaryData::logo_pngSize), 240);
        addAndMakeVisible (*logoStrip_);
        logoStrip_->setURL (ProductInfo::makerSiteUrl);

        creditsScroller_ = std::make_unique<Animation::ScrollingString> (creditNames);
        creditsScroller_->setFont (juce::Font (openSansRegular()));
        addAndMakeVisible (*creditsScroller_);

        const float scale = uiScale();
        setSize ((int) (460.0f * scale), (int) (350.0f * scale));
    }

    ~Content() override
    {
        creditsScroller_.reset();
        logoStrip_.reset();
    }

    /** Any click in the box outside the logo closes it: on the release, not
        the press. A box closed on the press can be deleted before the
        release arrives; the release then goes to a window that no longer
        exists, the framework believes the button is still held, and the
        user's next click in the editor is lost. */
    void mouseUp (const juce::MouseEvent&) override { DialogWindow::dismissFrontModal(); }

    void resized() override
    {
        const float s = uiScale();
        for (int k = 0; k < numMetrics; ++k)
            metrics_.set (k, metricsAtScaleOne[k] * s);

        const int margin = length (outerMargin);
        const int x0 = margin, y0 = margin;
        const int w = juce::jmax (getWidth() - 2 * margin, 0);
        const int h = juce::jmax (getHeight() - 2 * margin, 0);
        areas_.clearQuick();
        areas_.resize (numAreas);

        const int topHeight = h / 2;
        const int bottomY = y0 + topHeight;
        const int bottomHeight = h - topHeight;

        const int leftWidth = juce::jmin (w, (int) (w * 0.444));
        const int rightX = x0 + leftWidth, rightWidth = w - leftWidth;

        const int side = juce::jmax (topHeight - 2 * length (logoMargin), 0);
        areas_.set (logoArea, { x0 + (leftWidth - side) / 2, y0 + (topHeight - side) / 2, side, side });

        const int t = juce::jmin (topHeight, length (titleHeight));
        areas_.set (titleArea, { rightX, y0, rightWidth, t });
        const int r = topHeight - t;

        const int g = juce::jmin (r, length (textHeight));
        const int rowHeight = (int) (metric (gap) + metric (textHeight) + metric (valueBoxHeight));
        areas_.set (versionArea, { rightX, y0 + t + g, rightWidth, juce::jmin (r - g, rowHeight) });

        const int n = juce::jmin (bottomHeight, (int) (2.0f * metric (smallTextHeight)));
        areas_.set (noticeArea, { x0, bottomY + bottomHeight - n, w, n });
        const int b = bottomHeight - n;

        const int creditsGap = juce::jmin (b, length (gap));
        const int c = juce::jmin (b - creditsGap, (int) (4.0f * metric (smallTextHeight)));
        areas_.set (creditsArea, { x0, bottomY + (b - creditsGap) - c, w, c });
        const int rest = b - creditsGap - c;

        const int d = juce::jmin (rest, length (textHeight));
        areas_.set (headingArea, { x0, bottomY, w, d });

        const int e = (int) (2.0f * metric (gap));
        areas_.set (scrollerArea, { x0, bottomY + d + e, juce::jmax (w, 0), juce::jmax (rest - d - 2 * e, 0) });

        logoStrip_->setBounds (areas_[logoArea]);
        creditsScroller_->setBounds (areas_[scrollerArea]);
        creditsScroller_->setScale (s);
    }

    void paint (juce::Graphics& g) override
    {
        g.setColour (orangeColour);
        g.drawRect (getLocalBounds().toFloat().reduced (metric (borderInset)), metric (borderThickness));

        g.setFont (juce::Font (openSansBold()).withHeight (metric (titleHeight)));
        g.drawFittedText (juce::String ("Pavlore Corvanthil").toUpperCase(), areas_[titleArea],
                          juce::Justification::centred, 1, 1.0f);

        drawLabelValueRow (g, areas_[versionArea], ProductInfo::versionLabel, ProductInfo::productVersion);

        juce::StringArray credits { ProductInfo::formatCredits[1], ProductInfo::formatCredits[3],
                                    ProductInfo::formatCredits[6] };
        if (showExtraCredit)
            credits.add (ProductInfo::fftRealCredit);
        drawLines (g, areas_[creditsArea], credits, greyColour.brighter (0.2f));
        drawLines (g, areas_[noticeArea], { ProductInfo::rightsNoticeLine, ProductInfo::trademarkLine },
                   greyColour.darker (0.4f));

        g.setFont (juce::Font (openSansRegular()).withHeight (metric (textHeight)));
        g.setColour (greyColour);
        g.drawText (creditsTitle, areas_[headingArea], juce::Justification::centred, true);
    }

    /** A layout area as the last resize computed it. */
    juce::Rectangle<int> getArea (Area area) const { return areas_[area]; }
    float metric (Metric m) const { return metrics_[m]; }

    EditorType& editor;

private:
    juce::Array<juce::Rectangle<int>> areas_;

public:
    std::unique_ptr<Animation::Strip> logoStrip_;
    std::unique_ptr<Animation::ScrollingString> creditsScroller_;

private:
    juce::Array<float> metrics_;
    bool showExtraCredit;

    using ProcessorType = std::decay_t<decltype (std::declval<EditorType&>().processor)>;

    // Read at every layout: the box follows the editor's scale.
    float uiScale() const { return Panel::ProgramAccess<ProcessorType>::uiScale (editor.processor); }
    int length (Metric m) const { return (int) metrics_[m]; }

    /** Lines of the small text height stacked from the top of area, each
        centred and shortened with an ellipsis when too wide. */
    void drawLines (juce::Graphics& g, juce::Rectangle<int> area, const juce::StringArray& lines, juce::Colour colour) const
    {
        g.setFont (juce::Font (openSansRegular()).withHeight (metric (smallTextHeight)));
        g.setColour (colour);
        for (const auto& line : lines)
            g.drawText (line, area.removeFromTop (juce::jmin (area.getHeight(), length (smallTextHeight))),
                        juce::Justification::centred, true);
    }

    void drawLabelValueRow (juce::Graphics& g, juce::Rectangle<int> area, const juce::String& label,
                            const juce::String& value) const
    {
        g.setFont (juce::Font (openSansRegular()).withHeight (metric (textHeight)));
        g.setColour (greyColour);
        g.drawText (label, area.removeFromTop (juce::jmin (area.getHeight(), length (textHeight))),
                    juce::Justification::centredLeft, true);

        area.removeFromTop (juce::jmin (area.getHeight(), length (gap)));
        const auto box = area.removeFromTop (juce::jmin (area.getHeight(), length (valueBoxHeight)));
        g.setColour (greyColour.withAlpha (0.15f));
        g.fillRoundedRectangle (box.toFloat(), metric (valueBoxCorner));

        g.setFont (juce::Font (openSansSemiBold()).withHeight (metric (textHeight)));
        g.setColour (juce::Colours::white);
        g.drawText (value, box, juce::Justification::centred, true);
    }

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Content)
};
} // namespace Zorvan::Pavlore::About
