#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** A component that paints with a function: for showing look-and-feel
    drawing that has no widget of its own. */
class PaintedSample : public juce::Component
{
public:
    explicit PaintedSample (std::function<void (juce::Graphics&, juce::Rectangle<int>)> painter);
    void paint (juce::Graphics&) override;

private:
    std::function<void (juce::Graphics&, juce::Rectangle<int>)> painter;
};
