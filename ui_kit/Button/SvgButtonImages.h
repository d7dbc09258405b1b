#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Building the looks of the vector buttons from SVG text. */
namespace Zorvan::Button
{
/** The drawing of one SVG document, or null when the text is not a document
    the framework can draw. */
std::unique_ptr<juce::Drawable> parseSvgDocument (const char* svgText);

/** The SVG documents of a button's six looks; the disabled looks are left to
    the framework, which fades the normal one. */
struct SvgLooks
{
    const char* normal;
    const char* over;
    const char* down;
    const char* normalOn;
    const char* overOn;
    const char* downOn;
};

/** Parses each document once and hands the drawings to the button, which
    keeps copies. A document that fails to parse leaves that look empty; the
    button still works. */
void setSvgImages (juce::DrawableButton&, const SvgLooks&);
} // namespace Zorvan::Button
