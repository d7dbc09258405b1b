/*
 * Paints by calling the stored function with the component's local bounds.
 */
#include "PaintedSample.h"

PaintedSample::PaintedSample (std::function<void (juce::Graphics&, juce::Rectangle<int>)> samplePainter)
    : painter (std::move (samplePainter))
{
}

void PaintedSample::paint (juce::Graphics& g)
{
    painter (g, getLocalBounds());
}
