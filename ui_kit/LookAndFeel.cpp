/*
 * Sets up the product's dark look. The constructor copies a table of starting colours into the
 * look, and every draw method afterwards reads them back through findColour, so a later setColour
 * by an owner or derived look changes what is drawn. Text buttons draw only their text, popup
 * menus and combo boxes draw flat fills with the shared text font, and alert windows get a
 * WindowPlacementKeeper before they are returned. The corner resizer is a path of six squares
 * built by makeCornerResizerPath with the clamped takeFrom helpers. The call-out box draws its
 * shadow into the image the framework passes in.
 */
#include "ui_kit/LookAndFeel.h"

#include "plugin/SharedConstants.h"
#include "ui_kit/WindowPlacementKeeper.h"

namespace Zorvan
{
namespace
{
// One colour ID with the colour the constructor gives it.
struct ColourEntry
{
    int id;
    juce::Colour colour;
};

// The starting colours of the look; owners and derived looks may change them
// afterwards with setColour.
std::vector<ColourEntry> makeColourTable()
{
    using namespace juce;
    // Shared by the text editor highlight, the slider text-box highlight and the slider track, so
    // all three match.
    const auto halfGrey = greyColour.withAlpha (0.5f);
    return {
        { ComboBox::backgroundColourId,               Colours::black.brighter (0.2f) },
        { ComboBox::textColourId,                     greyColour.brighter (1.0f) },
        { PopupMenu::backgroundColourId,              blackBrighterColour },
        { PopupMenu::textColourId,                    greyColour },
        { PopupMenu::highlightedTextColourId,         Colours::white },
        { PopupMenu::highlightedBackgroundColourId,   faintGreyColour },
        { TextButton::textColourOffId,                greyColour },
        { DrawableButton::backgroundOnColourId,       Colours::transparentBlack },
        { Label::textColourId,                        greyColour },
        { Label::backgroundWhenEditingColourId,       faintGreyColour },
        { TextEditor::highlightedTextColourId,        Colours::white },
        { TextEditor::focusedOutlineColourId,         Colours::transparentBlack },
        { TextEditor::highlightColourId,              halfGrey },
        { Slider::textBoxBackgroundColourId,          Colours::transparentBlack },
        { Slider::textBoxHighlightColourId,           halfGrey },
        { Slider::textBoxOutlineColourId,             Colours::transparentBlack },
        { Slider::textBoxTextColourId,                greyColour },
        { Slider::thumbColourId,                      greyColour },
        { Slider::backgroundColourId,                 greyColour.withAlpha (0.15f) },
        { Slider::trackColourId,                      halfGrey },
        { BubbleComponent::backgroundColourId,        blackColour },
        { BubbleComponent::outlineColourId,           blackColour },
        { TooltipWindow::textColourId,                greyColour.brighter (0.5f) },
        { CaretComponent::caretColourId,              Colours::white },
        { ListBox::backgroundColourId,                Colours::black.brighter (0.15f).withAlpha (0.666f) },
        { ListBox::outlineColourId,                   Colours::black },
    };
}

// Removing more than a rectangle holds would turn its size negative; every
// removal in the resizer takes at most what is left.
juce::Rectangle<float> takeFromRight (juce::Rectangle<float>& r, float amount)  { return r.removeFromRight (juce::jmin (amount, r.getWidth())); }
// For example, taking 5 from the bottom of a rectangle 2 high returns the whole 2-high slice and
// leaves a height of 0.
juce::Rectangle<float> takeFromBottom (juce::Rectangle<float>& r, float amount) { return r.removeFromBottom (juce::jmin (amount, r.getHeight())); }
juce::Rectangle<float> takeFromTop (juce::Rectangle<float>& r, float amount)    { return r.removeFromTop (juce::jmin (amount, r.getHeight())); }
juce::Rectangle<float> takeFromLeft (juce::Rectangle<float>& r, float amount)   { return r.removeFromLeft (juce::jmin (amount, r.getWidth())); }
} // namespace

// Each call builds a new Font. The extra kerning factor scales with the height, so at 14 it adds
// about 0.7 pixels between characters.
juce::Font makeTextFont()
{
    juce::Font font (openSansSemiBold());
    font.setHeight (14.0f);
    font.setExtraKerningFactor (0.05f);
    return font;
}

juce::Font makeButtonFont()
{
    juce::Font font (openSansBold());
    font.setHeight (17.0f);
    return font;
}

//==============================================================================
LookAndFeel::LookAndFeel()
{
    // Applied before any derived constructor runs, so a derived look's own setColour calls win
    // over these.
    for (const auto& entry : makeColourTable())
        setColour (entry.id, entry.colour);
}

// An empty pointer means no shadower is made for any component.
std::unique_ptr<juce::DropShadower> LookAndFeel::createDropShadowerForComponent (juce::Component&)
{
    return {};
}

juce::AlertWindow* LookAndFeel::createAlertWindow (const juce::String& title, const juce::String& message,
                                                   const juce::String& button1, const juce::String& button2,
                                                   const juce::String& button3, juce::MessageBoxIconType iconType,
                                                   int numButtons, juce::Component* associatedComponent)
{
    auto* box = juce::LookAndFeel_V4::createAlertWindow (title, message, button1, button2, button3, iconType,
                                                         numButtons, associatedComponent);
    // The box grows in steps while it is built; a window manager that
    // carries them out late would leave it at an early, smaller size, with
    // its buttons below its edge where no click reaches them.
    WindowPlacementKeeper::attachTo (*box);
    return box;
}

// Empty on purpose: text buttons show no background or outline, only their text.
void LookAndFeel::drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour&, bool, bool)
{
}

juce::Font LookAndFeel::getTextButtonFont (juce::TextButton&, int)
{
    return makeButtonFont();
}

void LookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    // Goes through the virtual getTextButtonFont, so a derived look that overrides the font
    // changes this drawing as well.
    const auto font = getTextButtonFont (button, button.getHeight());
    g.setFont (font);

    // White under the pointer whatever the state, so a hovered button always
    // reads as the one about to be pressed.
    if (button.isMouseOver (false))
    {
        g.setColour (juce::Colours::white);
    }
    else
    {
        // Off the pointer, the toggle state picks the on or off colour, and a disabled button
        // draws it at half alpha.
        const auto id = button.getToggleState() ? juce::TextButton::textColourOnId
                                                : juce::TextButton::textColourOffId;
        g.setColour (button.findColour (id).withMultipliedAlpha (button.isEnabled() ? 1.0f : 0.5f));
    }

    // Worked example for a 100 by 30 button: yIndent = min(4, 9) = 4, cornerSize = 15, fontHeight
    // = round(17 × 0.6) = 10, and each side indent = min(10, 2 + 15/2) = 9, leaving textWidth 82.
    const int yIndent = juce::jmin (4, button.proportionOfHeight (0.3f));
    const int cornerSize = juce::jmin (button.getHeight(), button.getWidth()) / 2;
    const int fontHeight = juce::roundToInt (font.getHeight() * 0.6f);
    const int leftIndent = juce::jmin (fontHeight, 2 + cornerSize / (button.isConnectedOnLeft() ? 4 : 2));
    const int rightIndent = juce::jmin (fontHeight, 2 + cornerSize / (button.isConnectedOnRight() ? 4 : 2));
    const int textWidth = button.getWidth() - leftIndent - rightIndent;

    // On a very narrow button the indents can use up the whole width; the text is then skipped
    // rather than drawn into a non-positive width.
    if (textWidth > 0)
        g.drawFittedText (button.getButtonText(), leftIndent, yIndent, textWidth,
                          button.getHeight() - yIndent * 2, juce::Justification::centred, 2, 0.0f);
}

//==============================================================================
void LookAndFeel::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    // A one-pixel, faint, dark frame goes over the fill, inside the menu's own bounds.
    g.fillAll (findColour (juce::PopupMenu::backgroundColourId));
    g.setColour (juce::Colour (0x33000000));
    g.drawRect (0, 0, width, height, 1);
}

void LookAndFeel::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area,
                                     bool isSeparator, bool isActive, bool isHighlighted, bool isTicked,
                                     bool hasSubMenu, const juce::String& text, const juce::String& shortcutKeyText,
                                     const juce::Drawable* icon, const juce::Colour* textColour)
{
    if (isSeparator)
    {
        // A separator is a one-pixel line, inset up to 5 pixels on each side and placed at
        // mid-height. For a row 9 high it drops round(4.0) = 4 pixels, so the line sits at y 4.
        auto r = area.withTrimmedLeft (juce::jmin (5, area.getWidth()));
        r = r.withTrimmedRight (juce::jmin (5, r.getWidth()));
        r.removeFromTop (juce::roundToInt ((float) r.getHeight() * 0.5f - 0.5f));
        g.setColour (findColour (juce::PopupMenu::textColourId).withAlpha (0.3f));
        g.fillRect (r.removeFromTop (1));
        return;
    }

    // A per-item colour replaces the menu text colour, but a highlighted active item still uses
    // the highlighted text colour.
    const auto baseColour = textColour != nullptr ? *textColour : findColour (juce::PopupMenu::textColourId);
    // The jmin caps stop a row only 1 pixel wide or high from being reduced past zero.
    auto r = area.reduced (juce::jmin (1, area.getWidth() / 2), juce::jmin (1, area.getHeight() / 2));

    if (isActive && isHighlighted)
    {
        g.setColour (findColour (juce::PopupMenu::highlightedBackgroundColourId));
        g.fillRect (r);
        g.setColour (findColour (juce::PopupMenu::highlightedTextColourId));
    }
    else
    {
        g.setColour (isActive ? baseColour : baseColour.withMultipliedAlpha (0.5f));
    }

    // A twentieth of the width, capped at 5 pixels: a 60-pixel menu gets a 3-pixel indent on each
    // side.
    const int sideIndent = juce::jmin (5, area.getWidth() / 20);
    r.reduce (juce::jmin (sideIndent, r.getWidth() / 2), 0);

    // The menu font keeps its full height even in a row lower than it; the
    // rows of the product's menus are laid out for it.
    auto font = getPopupMenuFont();
    g.setFont (font);

    // This column, as wide as the font is high, is reserved in every row, with or without an icon
    // or tick, so item texts line up.
    const auto iconArea = r.removeFromLeft (juce::roundToInt (font.getHeight())).toFloat();

    if (icon != nullptr)
    {
        icon->drawWithin (g, iconArea, juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize, 1.0f);
        // Only an icon gets the extra half-font gap before the text; a tick does not.
        r.removeFromLeft (juce::roundToInt (font.getHeight() * 0.5f));
    }
    else if (isTicked)
    {
        // The tick is a triangle with radius 0.2 of the row height, turned by -0.5 radians,
        // centred three quarters of the way across the icon column.
        juce::Path marker;
        marker.addPolygon ({ iconArea.getWidth() * 0.75f, (float) r.getHeight() * 0.55f },
                           3, (float) r.getHeight() * 0.2f, -0.5f);
        g.fillPath (marker);
    }

    if (hasSubMenu)
    {
        // The arrow's strip is removed from the right of r, so the item text that follows cannot
        // run underneath it.
        const auto arrowHeight = 0.6f * getPopupMenuFont().getAscent();
        const auto x = (float) r.removeFromRight ((int) arrowHeight).getX();
        const auto y = (float) (r.getY() + r.getHeight() / 2);

        juce::Path arrow;
        arrow.startNewSubPath (x, y - arrowHeight * 0.5f);
        arrow.lineTo (x + arrowHeight * 0.6f, y);
        arrow.lineTo (x, y + arrowHeight * 0.5f);
        g.strokePath (arrow, juce::PathStrokeType (2.0f));
    }

    // Keeps the text 3 pixels clear of the right edge, or of the submenu arrow.
    r.removeFromRight (3);
    g.drawFittedText (text, r, juce::Justification::centredLeft, 1, 0.0f);

    if (shortcutKeyText.isNotEmpty())
    {
        auto shortcutFont = font;
        shortcutFont.setHeight (shortcutFont.getHeight() * 0.75f);
        shortcutFont.setHorizontalScale (0.95f);
        g.setFont (shortcutFont);
        g.drawText (shortcutKeyText, r, juce::Justification::centredRight, true);
    }
}

// Each call returns a new font object.
juce::Font LookAndFeel::getPopupMenuFont()
{
    return makeTextFont();
}

//==============================================================================
void LookAndFeel::drawComboBox (juce::Graphics& g, int width, int height, bool, int, int, int, int, juce::ComboBox& box)
{
    // Only the background is filled here; no arrow or outline is drawn.
    g.setColour (box.findColour (juce::ComboBox::backgroundColourId));
    g.fillRect (0, 0, width, height);
}

juce::Font LookAndFeel::getComboBoxFont (juce::ComboBox&) { return makeTextFont(); }
juce::Font LookAndFeel::getLabelFont (juce::Label&)       { return makeTextFont(); }
juce::Font LookAndFeel::getSliderPopupFont (juce::Slider&) { return makeTextFont(); }

// Both flags are given, so the bubble may go either above or below the slider.
int LookAndFeel::getSliderPopupPlacement (juce::Slider&)
{
    return juce::BubbleComponent::above | juce::BubbleComponent::below;
}

//==============================================================================
juce::Path LookAndFeel::makeCornerResizerPath (float width, float height)
{
    // Three cells and two golden-ratio gaps fill the height exactly.
    constexpr float gap = 1.6180340f;
    // Worked example for height 20: cell = (20 − 3.236) / 3 ≈ 5.59, and 3 × 5.59 + 2 × 1.618 = 20.
    const float cell = (height - 2.0f * gap) / 3.0f;

    juce::Path path;

    // Below about three pixels the cells would have a negative size.
    if (! (cell > 0.0f) || ! (width > 0.0f))
        return path;

    // Each square is given corners of radius 1.
    const auto addSquare = [&path] (juce::Rectangle<float> square)
    {
        path.addRoundedRectangle (square, 1.0f);
    };

    // The squares form a staircase toward the bottom-right corner. Three go down the right-hand
    // column, two go along the bottom row, and one sits in the inner corner. For height 20, the
    // inner one lands at about (7.21, 7.21).
    juce::Rectangle<float> rest (0.0f, 0.0f, width, height);
    auto column = takeFromRight (rest, cell);
    auto row = takeFromBottom (rest, cell);

    addSquare (takeFromTop (column, cell));
    takeFromTop (column, gap);
    addSquare (takeFromTop (column, cell));
    takeFromTop (column, gap);
    addSquare (takeFromTop (column, cell));

    addSquare (takeFromLeft (row, cell));
    takeFromLeft (row, gap);
    addSquare (takeFromLeft (row, cell));

    takeFromRight (rest, gap);
    takeFromBottom (rest, gap);
    addSquare ({ rest.getRight() - cell, rest.getBottom() - cell, cell, cell });

    // Scaling about the origin pulls the whole pattern toward the top-left. At height 20 it spans
    // 16 pixels, leaving the bottom and right fifth empty.
    path.applyTransform (juce::AffineTransform::scale (0.8f));
    return path;
}

void LookAndFeel::drawCornerResizer (juce::Graphics& g, int width, int height, bool isMouseOver, bool isMouseDragging)
{
    // The path is rebuilt on every paint, from the size the resizer has at that moment.
    const auto path = makeCornerResizerPath ((float) width, (float) height);

    if (path.isEmpty())
        return;

    // Dragging takes precedence over hovering, so a drag keeps the orange colour even while the
    // pointer is over the resizer.
    if (isMouseDragging)
        g.setColour (orangeColour);
    else if (isMouseOver)
        g.setColour (greyColour);
    else
        g.setColour (greyColour.withAlpha (0.3f));

    g.fillPath (path);
}

void LookAndFeel::drawCallOutBoxBackground (juce::CallOutBox& box, juce::Graphics& g, const juce::Path& path,
                                            juce::Image& cachedImage)
{
    // A box with no area has nothing to show, and an image of no size cannot
    // be made.
    if (box.getWidth() <= 0 || box.getHeight() <= 0)
        return;

    // The shadow is rendered only once, into cachedImage at the box's size at that moment, and the
    // same image is reused on later paints.
    if (cachedImage.isNull())
    {
        cachedImage = juce::Image (juce::Image::ARGB, box.getWidth(), box.getHeight(), true);
        juce::Graphics shadowGraphics (cachedImage);
        // A black shadow with radius 8, shifted 2 pixels down.
        juce::DropShadow (blackColour, 8, { 0, 2 }).drawForPath (shadowGraphics, path);
    }

    // The order matters: the shadow goes first, then the menu-coloured fill covers its inside,
    // then a one-pixel black outline is drawn on top.
    g.drawImageAt (cachedImage, 0, 0);
    g.setColour (box.findColour (juce::PopupMenu::backgroundColourId));
    g.fillPath (path);
    g.setColour (blackColour);
    g.strokePath (path, juce::PathStrokeType (1.0f));
}
} // namespace Zorvan
