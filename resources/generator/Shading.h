#pragma once

#include <juce_graphics/juce_graphics.h>

// Small drawing routines the artwork shares, so every image is lit from the
// same side (the upper left) and finished the same way.
namespace Artwork::Shading
{
// A copy of the image blurred by a Gaussian of the given radius in pixels.
juce::Image blurred (const juce::Image& source, float radius);

// Jitters the brightness of every non-transparent pixel in the area, the
// fine grain of a powder coat. The seed keeps the result the same on every run.
void addGrain (juce::Image& image, juce::Rectangle<int> area, float amount, int seed);

// Text that glows like a lit segment: a blurred halo under a crisp core.
void drawGlowingText (juce::Graphics& g, const juce::String& text, const juce::Font& font,
                      juce::Rectangle<int> area, juce::Colour colour, float glowRadius,
                      float minimumHorizontalScale = 0.7f);

// A soft shadow of a path, offset down and right as the light comes from the upper left.
void dropShadow (juce::Graphics& g, const juce::Path& path, float radius, juce::Point<int> offset, float opacity);

// A window let into the face: a dark rim that catches the light on its lower
// edge, as a recess does.
void recess (juce::Graphics& g, juce::Rectangle<float> area, float corner, float depth);

// A cross-head screw seen from the front.
void screw (juce::Graphics& g, juce::Point<float> centre, float radius, float slotAngle);

// A knob cap of black anodised aluminium with a knurled rim and an orange
// pointer; angle 0 points straight up, positive angles turn clockwise.
void knobCap (juce::Graphics& g, juce::Point<float> centre, float radius, float angle);

// Text spread out with extra space between letters, as engraved labels are.
void spacedText (juce::Graphics& g, const juce::String& text, juce::Font font, float tracking,
                 juce::Rectangle<float> area, juce::Colour colour,
                 juce::Justification justification = juce::Justification::centred);

// A point at the given angle (0 up, clockwise) and distance from the centre.
juce::Point<float> polar (juce::Point<float> centre, float radius, float angle);
} // namespace Artwork::Shading
