#pragma once

#include <juce_graphics/juce_graphics.h>

// The colours of the artwork. The two accents are the product's shared orange
// and grey, repeated here because the generator is built before, and apart
// from, the plug-in code that defines them.
namespace Artwork::Palette
{
inline const juce::Colour orange { 0xffed562b };
inline const juce::Colour grey { 0xffa5a4a4 };

// The enclosure: a near-black powder coat, a little warmer than pure grey.
inline const juce::Colour enclosureTop { 0xff2a2a2d };
inline const juce::Colour enclosureBottom { 0xff18181a };
inline const juce::Colour deckTop { 0xff141416 };
inline const juce::Colour deckBottom { 0xff0e0e10 };
inline const juce::Colour print { 0xffe4e2de };   // the silk-screened labels
inline const juce::Colour dimPrint { 0xff8d8c8a };

// Display glass.
inline const juce::Colour glass { 0xff0a0806 };

// Knob caps: black anodised aluminium.
inline const juce::Colour capLight { 0xff4a4a4e };
inline const juce::Colour capDark { 0xff121213 };

// Chrome of the footswitch and the lamp bezel.
inline const juce::Colour chromeLight { 0xfff2f2f0 };
inline const juce::Colour chromeMid { 0xff9c9c9c };
inline const juce::Colour chromeDark { 0xff3c3c3e };
} // namespace Artwork::Palette
