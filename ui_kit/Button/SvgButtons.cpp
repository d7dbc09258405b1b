/*
 * Builds each vector button as an unnamed DrawableButton that scales its drawing into its bounds.
 * Each one passes setSvgImages six SVG documents in the order normal, over, down, then the same
 * three for the on state. The destructors are defined here, out of line.
 */
#include "ui_kit/Button/Copy.h"
#include "ui_kit/Button/Gear.h"
#include "ui_kit/Button/Hamburger.h"
#include "ui_kit/Button/Logo.h"
#include "ui_kit/Button/Next.h"
#include "ui_kit/Button/Prev.h"
#include "ui_kit/Button/SvgButtonImages.h"

#include "resources/SvgDocuments.h"

// Except for the copy arrow, the on looks repeat the off looks, so a toggle
// state set by an owner changes nothing on screen.

namespace Zorvan::Button
{
Copy::Copy()
    : juce::DrawableButton ({}, juce::DrawableButton::ImageFitted)
{
    // The off looks draw the next arrow, with a pressed drawing of its own rather than Next's. The
    // on looks reuse all three of Prev's drawings, so the toggle state flips the arrow's
    // direction.
    setSvgImages (*this, { Svg::navNextNormal, Svg::navNextHover, Svg::navNextPressedCopy, Svg::navPrevNormal, Svg::navPrevHover, Svg::navPrevPressed });
}

Copy::~Copy() = default;

Gear::Gear()
    : juce::DrawableButton ({}, juce::DrawableButton::ImageFitted)
{
    setSvgImages (*this, { Svg::gearNormal, Svg::gearOver, Svg::gearDown, Svg::gearNormal, Svg::gearOver, Svg::gearDown });
}

Gear::~Gear() = default;

Hamburger::Hamburger()
    : juce::DrawableButton ({}, juce::DrawableButton::ImageFitted)
{
    setSvgImages (*this, { Svg::hamburgerNormal, Svg::hamburgerOver, Svg::hamburgerDown, Svg::hamburgerNormal, Svg::hamburgerOver, Svg::hamburgerDown });
}

Hamburger::~Hamburger() = default;

Logo::Logo()
    : juce::DrawableButton ({}, juce::DrawableButton::ImageFitted)
{
    setSvgImages (*this, { Svg::logoNormal, Svg::logoOver, Svg::logoDown, Svg::logoNormal, Svg::logoOver, Svg::logoDown });
}

Logo::~Logo() = default;

Next::Next()
    : juce::DrawableButton ({}, juce::DrawableButton::ImageFitted)
{
    setSvgImages (*this, { Svg::navNextNormal, Svg::navNextHover, Svg::navNextPressedNext, Svg::navNextNormal, Svg::navNextHover, Svg::navNextPressedNext });
}

Next::~Next() = default;

Prev::Prev()
    : juce::DrawableButton ({}, juce::DrawableButton::ImageFitted)
{
    setSvgImages (*this, { Svg::navPrevNormal, Svg::navPrevHover, Svg::navPrevPressed, Svg::navPrevNormal, Svg::navPrevHover, Svg::navPrevPressed });
}

Prev::~Prev() = default;

} // namespace Zorvan::Button
