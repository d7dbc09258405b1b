#include "ui_kit/Meter.h"

#include "plugin/SharedConstants.h"

#include <cmath>

namespace Zorvan
{
void Meter::setLevel (const float& level)
{
    // Clamped before the conversion: a NaN or huge level has no integer, and
    // an unbounded count would keep paint busy for ever.
    if (std::isnan (level))
        litSegments = 0;
    else
        litSegments = (int) juce::jlimit (-1.0f, (float) segmentCount, level * (float) segmentCount);

    repaint();
}

void Meter::paint (juce::Graphics& g)
{
    drawable = std::make_unique<juce::DrawableComposite>();

    const auto& shapes = meterShapes();
    for (int i = 0; i <= litSegments; ++i)
    {
        auto segment = std::make_unique<juce::DrawablePath>();
        segment->setPath (juce::isPositiveAndBelow (i, shapes.size()) ? shapes.getReference (i) : juce::Path());

        const auto colour = juce::isPositiveAndBelow (i, meterColours.size()) ? meterColours[i]
                                                                               : juce::Colours::transparentBlack;
        // Entry 0 is the whole bar, shown faintly under the lit segments.
        segment->setFill (colour.withAlpha (i == 0 ? 0.08f : 1.0f));
        drawable->addAndMakeVisible (segment.release());
    }

    const auto area = getLocalBounds().reduced (4, 7).toFloat();
    drawable->drawWithin (g, area, juce::RectanglePlacement::centred, 1.0f);
}
} // namespace Zorvan
