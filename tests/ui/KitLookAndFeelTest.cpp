// The kit's look-and-feel: its colours, fonts, and the drawing it overrides.

#include "KitTestSupport.h"

#include "plugin/SharedConstants.h"
#include "ui_kit/LookAndFeel.h"

#include <gtest/gtest.h>

namespace
{
// Scans every pixel and stops at the first one with non-zero alpha; an image with no pixels at all
// also counts as empty because neither loop runs. The drawing checks use it to tell whether a call
// painted anything.
bool isEmpty (const juce::Image& image)
{
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() != 0)
                return false;
    return true;
}

// The last constructor argument clears the image to fully transparent, so any non-zero alpha found
// after drawing came from the call under test.
juce::Image blank (int w, int h) { return juce::Image (juce::Image::ARGB, w, h, true); }

// Alpha may differ by 2 and each colour channel by 3, which absorbs the small rounding that
// blending and antialiasing leave on a sampled pixel.
void expectColourNear (juce::Colour actual, juce::Colour expected, const char* what)
{
    EXPECT_NEAR (actual.getAlpha(), expected.getAlpha(), 2) << what;
    EXPECT_NEAR (actual.getRed(), expected.getRed(), 3) << what;
    EXPECT_NEAR (actual.getGreen(), expected.getGreen(), 3) << what;
    EXPECT_NEAR (actual.getBlue(), expected.getBlue(), 3) << what;
}
} // namespace

// Each listed colour id must come back from the kit's look-and-feel as this exact 32-bit ARGB
// value; a failure prints the id in hex so the entry can be found.
TEST (KitLookAndFeel, ColourTableHoldsTheProductsColours)
{
    struct Case { int id; juce::uint32 argb; };
    // Values are written as ARGB with alpha in the top byte, so entries beginning 0x00 expect a
    // fully transparent colour and entries beginning 0xff expect an opaque one.
    const Case cases[] = {
        { juce::ComboBox::backgroundColourId,             0xff2a2a2a },
        { juce::ComboBox::textColourId,                   0xffd2d1d1 },
        { juce::PopupMenu::backgroundColourId,            0xff171717 },
        { juce::PopupMenu::textColourId,                  0xffa5a4a4 },
        { juce::PopupMenu::highlightedTextColourId,       0xffffffff },
        { juce::PopupMenu::highlightedBackgroundColourId, 0x1aa5a4a4 },
        { juce::TextButton::textColourOffId,              0xffa5a4a4 },
        { juce::DrawableButton::backgroundOnColourId,     0x00000000 },
        { juce::Label::textColourId,                      0xffa5a4a4 },
        { juce::Label::backgroundWhenEditingColourId,     0x1aa5a4a4 },
        { juce::TextEditor::highlightedTextColourId,      0xffffffff },
        { juce::TextEditor::focusedOutlineColourId,       0x00000000 },
        { juce::TextEditor::highlightColourId,            0x80a5a4a4 },
        { juce::Slider::textBoxBackgroundColourId,        0x00000000 },
        { juce::Slider::textBoxHighlightColourId,         0x80a5a4a4 },
        { juce::Slider::textBoxOutlineColourId,           0x00000000 },
        { juce::Slider::textBoxTextColourId,              0xffa5a4a4 },
        { juce::Slider::thumbColourId,                    0xffa5a4a4 },
        { juce::Slider::backgroundColourId,               0x26a5a4a4 },
        { juce::Slider::trackColourId,                    0x80a5a4a4 },
        { juce::BubbleComponent::backgroundColourId,      0xff000000 },
        { juce::BubbleComponent::outlineColourId,         0xff000000 },
        { juce::TooltipWindow::textColourId,              0xffc3c2c2 },
        { juce::CaretComponent::caretColourId,            0xffffffff },
        { juce::ListBox::backgroundColourId,              0xaa212121 },
        { juce::ListBox::outlineColourId,                 0xff000000 },
    };

    Zorvan::LookAndFeel lf;
    // Exact equality is used, not expectColourNear, so a look-and-feel change of even one step in
    // any channel fails here.
    for (const auto& c : cases)
        EXPECT_EQ (lf.findColour (c.id).getARGB(), c.argb) << juce::String::toHexString (c.id);

    // Everything else keeps the V4 dark scheme.
    juce::LookAndFeel_V4 v4;
    // Only this one id outside the table is sampled, compared against a freshly made default
    // LookAndFeel_V4.
    EXPECT_EQ (lf.findColour (juce::ResizableWindow::backgroundColourId), v4.findColour (juce::ResizableWindow::backgroundColourId));
}

// Every font the look-and-feel hands out is checked for height, extra kerning and typeface; the
// typeface is compared by pointer, so each font must share the very object the openSans helpers
// return, not an equal copy.
TEST (KitLookAndFeel, FontsAreOpenSansAtTheirSizes)
{
    Zorvan::LookAndFeel lf;
    // These widgets only serve as arguments to the font getters; none is shown or sized.
    juce::TextButton button ("b");
    juce::ComboBox combo;
    juce::Label label;
    juce::Slider slider;

    struct Case { const char* what; juce::Font font; float height; float kerning; bool bold; };
    const Case cases[] = {
        { "text button", lf.getTextButtonFont (button, 30), 17.0f, 0.0f, true },
        { "popup menu", lf.getPopupMenuFont(), 14.0f, 0.05f, false },
        { "combo box", lf.getComboBoxFont (combo), 14.0f, 0.05f, false },
        { "label", lf.getLabelFont (label), 14.0f, 0.05f, false },
        { "slider popup", lf.getSliderPopupFont (slider), 14.0f, 0.05f, false },
        { "makeTextFont", Zorvan::makeTextFont(), 14.0f, 0.05f, false },
        { "makeButtonFont", Zorvan::makeButtonFont(), 17.0f, 0.0f, true },
    };

    for (const auto& c : cases)
    {
        EXPECT_FLOAT_EQ (c.font.getHeight(), c.height) << c.what;
        EXPECT_FLOAT_EQ (c.font.getExtraKerningFactor(), c.kerning) << c.what;
        // bold selects the bold typeface; every other case must use the semi-bold one.
        const auto* expected = c.bold ? Zorvan::openSansBold().get() : Zorvan::openSansSemiBold().get();
        EXPECT_EQ (c.font.getTypefacePtr().get(), expected) << c.what;
    }
}

// Popup bubbles and shadowing for the kit's windows.
TEST (KitLookAndFeel, BubblesGoAboveOrBelowAndWindowsGetNoShadower)
{
    Zorvan::LookAndFeel lf;
    juce::Slider slider;
    juce::Component window;
    // 3 is BubbleComponent's above flag (1) combined with its below flag (2), so the bubble may go
    // on either side of the slider.
    EXPECT_EQ (lf.getSliderPopupPlacement (slider), 3);
    // A null shadower means top-level components get no drop shadow.
    EXPECT_EQ (lf.createDropShadowerForComponent (window), nullptr);
}

TEST (KitLookAndFeel, CornerResizerNeedsRoomForItsCells)
{
    // Three cells and two gaps of 1.618 need a little over 3.2 pixels.
    struct Case { int width, height; bool drawn; };
    // Any side below 4, including zero and negative sizes, must produce neither a path nor any
    // drawn pixels; a wide but 3-high area still counts as too small.
    const Case cases[] = {
        { 0, 0, false }, { 1, 1, false }, { 2, 2, false }, { 3, 3, false },
        { 20, 3, false }, { 0, 20, false }, { -5, -5, false },
        { 4, 4, true }, { 16, 16, true },
    };

    Zorvan::LookAndFeel lf;
    for (const auto& c : cases)
    {
        // The static path builder and the drawing call are both checked, so the two must agree on
        // the size limit.
        EXPECT_EQ (! Zorvan::LookAndFeel::makeCornerResizerPath ((float) c.width, (float) c.height).isEmpty(), c.drawn)
            << c.width << " x " << c.height;

        // A fresh 20×20 image per case keeps an earlier case's drawing from being counted.
        auto image = blank (20, 20);
        juce::Graphics g (image);
        // Both isMouseOver and isMouseDragging are true, so the colour with the most ink is used.
        lf.drawCornerResizer (g, c.width, c.height, true, true);
        EXPECT_EQ (! isEmpty (image), c.drawn) << c.width << " x " << c.height;
    }
}

// Samples the centre of each of the nine grid cells: the right column, the bottom row and the
// middle cell must be inside the path, the three upper-left cells outside.
TEST (KitLookAndFeel, CornerResizerIsAStaircaseOfSixSquares)
{
    const float size = 30.0f;
    const float gap = 1.618034f;
    // With size 30, cell = (30 − 3.236) / 3 ≈ 8.92 pixels.
    const float cell = (size - 2.0f * gap) / 3.0f;
    const auto path = Zorvan::LookAndFeel::makeCornerResizerPath (size, size);

    const auto cellCentre = [&] (int column, int row)
    {
        // The 0.8 factor matches a path that fills 80 % of the area; for column 2, row 0 this
        // gives x = (2 × 10.54 + 4.46) × 0.8 ≈ 20.43 and y = 4.46 × 0.8 ≈ 3.57.
        return juce::Point<float> (column * (cell + gap) + cell * 0.5f, row * (cell + gap) + cell * 0.5f) * 0.8f;
    };

    struct Case { int column, row; bool filled; };
    const Case cases[] = {
        { 2, 0, true }, { 2, 1, true }, { 2, 2, true }, { 0, 2, true }, { 1, 2, true }, { 1, 1, true },
        { 0, 0, false }, { 1, 0, false }, { 0, 1, false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (path.contains (cellCentre (c.column, c.row)), c.filled) << c.column << ", " << c.row;

    // With size 30 the right edge must not pass 24.01, leaving the outer fifth of the corner area
    // empty.
    EXPECT_LE (path.getBounds().getRight(), size * 0.8f + 0.01f);
}

TEST (KitLookAndFeel, CornerResizerIsOrangeWhileDraggedWhateverThePointer)
{
    // Dragging alone decides orange; without a drag the pointer being over gives opaque grey and
    // the idle state gives grey at 30 % alpha.
    struct Case { bool over, dragging; juce::Colour colour; };
    const Case cases[] = {
        { true, true, Zorvan::orangeColour },
        { false, true, Zorvan::orangeColour },
        { true, false, Zorvan::greyColour },
        { false, false, Zorvan::greyColour.withAlpha (0.3f) },
    };

    Zorvan::LookAndFeel lf;
    for (const auto& c : cases)
    {
        auto image = blank (40, 40);
        {
            // The Graphics lives in an inner scope so it is destroyed before the image pixels are
            // read.
            juce::Graphics g (image);
            lf.drawCornerResizer (g, 40, 40, c.over, c.dragging);
        }
        // The centre of the bottom-right square.
        expectColourNear (image.getPixelAt (28, 28), c.colour, c.dragging ? "dragging" : (c.over ? "over" : "idle"));
    }
}

// On the first draw the call renders the shadow into the caller's cache image and fills the
// outline; on the second it must reuse that cache; for a zero-sized box it must draw nothing and
// leave the cache null.
TEST (KitLookAndFeel, CallOutBoxDrawsItsOwnShadowOnceAndNothingWhenEmpty)
{
    Zorvan::LookAndFeel lf;
    juce::Component parent;
    parent.setBounds (0, 0, 300, 300);
    juce::Component content;
    content.setSize (40, 30);
    // The box's own width and height, not the parent's, are what the cache and the target image
    // are sized from.
    juce::CallOutBox box (content, { 100, 100, 10, 10 }, &parent);
    box.setLookAndFeel (&lf);

    juce::Path outline;
    outline.addRectangle (10.0f, 10.0f, 30.0f, 20.0f);

    // Starts null; drawCallOutBoxBackground is expected to create it on the first call.
    juce::Image cached;
    auto target = blank (box.getWidth(), box.getHeight());
    {
        juce::Graphics g (target);
        lf.drawCallOutBoxBackground (box, g, outline, cached);
    }
    ASSERT_TRUE (cached.isValid());
    EXPECT_EQ (cached.getWidth(), box.getWidth());
    // (25, 20) lies inside the 30×20 outline starting at (10, 10), so it must show the box fill.
    expectColourNear (target.getPixelAt (25, 20), Zorvan::blackBrighterColour, "the box is filled");
    // The outline ends at y = 30, so ink at y = 33 can only come from the shadow.
    EXPECT_GT (target.getPixelAt (25, 33).getAlpha(), 0) << "the shadow falls below the outline";

    // Only the pixel-buffer address is kept; finding the same address after the second draw shows
    // that the cached image was not replaced.
    const auto* firstPixels = juce::Image::BitmapData (cached, juce::Image::BitmapData::readOnly).data;
    {
        juce::Graphics g (target);
        lf.drawCallOutBoxBackground (box, g, outline, cached);
    }
    EXPECT_EQ (juce::Image::BitmapData (cached, juce::Image::BitmapData::readOnly).data, firstPixels)
        << "the shadow is rendered once and reused";

    // A zero-size box must make the call return before touching either the graphics context or the
    // cache.
    box.setSize (0, 0);
    juce::Image emptyCache;
    auto untouched = blank (20, 20);
    {
        juce::Graphics g (untouched);
        lf.drawCallOutBoxBackground (box, g, outline, emptyCache);
    }
    EXPECT_TRUE (emptyCache.isNull());
    EXPECT_TRUE (isEmpty (untouched));
    // Detaches the look-and-feel before the box and the look-and-feel leave scope.
    box.setLookAndFeel (nullptr);
}

// Samples one pixel at the far right of a 200-pixel row, so only a row fill can mark it.
TEST (KitLookAndFeel, PopupMenuItemsFillOnlyWhenActiveAndHighlighted)
{
    struct Case { bool active, highlighted; bool filled; };
    const Case cases[] = {
        { true, true, true },
        { true, false, false },
        { false, true, false },   // a disabled item is never filled
        { false, false, false },
    };

    Zorvan::LookAndFeel lf;
    for (const auto& c : cases)
    {
        auto image = blank (200, 24);
        {
            juce::Graphics g (image);
            // Arguments in order: not a separator, active, highlighted, not ticked, no submenu,
            // item text, empty shortcut text, no icon, no text colour.
            lf.drawPopupMenuItem (g, { 0, 0, 200, 24 }, false, c.active, c.highlighted, false, false,
                                  "Save Preset", {}, nullptr, nullptr);
        }
        // Far right of the row, where no text reaches.
        EXPECT_EQ (image.getPixelAt (190, 12).getAlpha() > 0, c.filled)
            << (c.active ? "active" : "inactive") << (c.highlighted ? " highlighted" : "");
    }
}

// The widest pixel value anywhere in the row is taken as the text's opacity: active text must
// reach 255 and disabled text 128 within 2.
TEST (KitLookAndFeel, DisabledPopupItemTextIsHalfTransparent)
{
    Zorvan::LookAndFeel lf;
    const auto maxAlpha = [&lf] (bool active)
    {
        auto image = blank (200, 30);
        {
            juce::Graphics g (image);
            lf.drawPopupMenuItem (g, { 0, 0, 200, 30 }, false, active, false, false, false,
                                  "MMMMMMMM", {}, nullptr, nullptr);
        }
        int alpha = 0;
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 200; ++x)
                alpha = juce::jmax (alpha, (int) image.getPixelAt (x, y).getAlpha());
        return alpha;
    };

    EXPECT_EQ (maxAlpha (true), 255);
    EXPECT_NEAR (maxAlpha (false), 128, 2);
}

TEST (KitLookAndFeel, NarrowSeparatorAndNarrowTextButtonDrawNothing)
{
    Zorvan::LookAndFeel lf;

    // A separator in a 9-pixel-wide row must draw nothing, while the same call in a 40-pixel row
    // must draw a line.
    auto separator = blank (9, 10);
    {
        juce::Graphics g (separator);
        lf.drawPopupMenuItem (g, { 0, 0, 9, 10 }, true, true, false, false, false, {}, {}, nullptr, nullptr);
    }
    EXPECT_TRUE (isEmpty (separator));

    auto wideSeparator = blank (40, 10);
    {
        juce::Graphics g (wideSeparator);
        lf.drawPopupMenuItem (g, { 0, 0, 40, 10 }, true, true, false, false, false, {}, {}, nullptr, nullptr);
    }
    EXPECT_FALSE (isEmpty (wideSeparator));

    struct Case { int width; bool drawn; };
    const Case cases[] = { { 8, false }, { 4, false }, { 100, true } };

    for (const auto& c : cases)
    {
        juce::TextButton button ("OK");
        button.setLookAndFeel (&lf);
        button.setBounds (0, 0, c.width, 30);
        // jmax keeps the image at least one pixel wide whatever width a case uses.
        auto image = blank (juce::jmax (1, c.width), 30);
        {
            juce::Graphics g (image);
            // Neither highlighted nor pressed, so the result depends only on the button's width.
            lf.drawButtonText (g, button, false, false);
        }
        EXPECT_EQ (! isEmpty (image), c.drawn) << c.width;
        button.setLookAndFeel (nullptr);
    }
}

// A 120×24 box with a 24-pixel button area starting at x 96; the sampled points cover a corner,
// the arrow area, the opposite corner and the middle.
TEST (KitLookAndFeel, ComboBoxIsAPlainFilledRectangle)
{
    Zorvan::LookAndFeel lf;
    juce::ComboBox box;
    box.setLookAndFeel (&lf);
    box.setBounds (0, 0, 120, 24);

    auto image = blank (120, 24);
    {
        juce::Graphics g (image);
        lf.drawComboBox (g, 120, 24, false, 96, 0, 24, 24, box);
    }

    // Where V4 draws its arrow and outline there is only the fill.
    for (auto p : { juce::Point<int> (0, 0), juce::Point<int> (108, 12), juce::Point<int> (119, 23), juce::Point<int> (60, 12) })
        EXPECT_EQ (image.getPixelAt (p.x, p.y).getARGB(), 0xff2a2a2au) << p.toString();

    box.setLookAndFeel (nullptr);
}

TEST (KitLookAndFeel, PopupMenuBackgroundHasAFaintOutline)
{
    Zorvan::LookAndFeel lf;
    auto image = blank (50, 40);
    {
        juce::Graphics g (image);
        lf.drawPopupMenuBackground (g, 50, 40);
    }
    // The centre holds the popup background from the colour table exactly.
    EXPECT_EQ (image.getPixelAt (25, 20).getARGB(), 0xff171717u);
    // Black at 20 % over the fill.
    EXPECT_LT (image.getPixelAt (0, 20).getRed(), 0x17);
    EXPECT_EQ (image.getPixelAt (0, 20).getAlpha(), 255);
}

TEST (KitLookAndFeel, TickedItemsShowATriangleUnlessTheyHaveAnIcon)
{
    Zorvan::LookAndFeel lf;
    // A 2×2 red square as the icon, so its pixels cannot be mistaken for the grey triangle.
    juce::DrawableRectangle icon;
    icon.setRectangle (juce::Parallelogram<float> (juce::Rectangle<float> (0.0f, 0.0f, 2.0f, 2.0f)));
    icon.setFill (juce::Colours::red);

    struct Case { bool ticked; const juce::Drawable* icon; bool triangle; };
    const Case cases[] = {
        { true, nullptr, true },
        { false, nullptr, false },
        { true, &icon, false },
    };

    for (const auto& c : cases)
    {
        auto image = blank (200, 24);
        {
            juce::Graphics g (image);
            // Active but not highlighted, so no row fill can reach the sampled pixels.
            lf.drawPopupMenuItem (g, { 0, 0, 200, 24 }, false, true, false, c.ticked, false, "MEDIUM", {}, c.icon, nullptr);
        }
        // The triangle sits at three quarters of the 14-pixel icon column.
        EXPECT_EQ (image.getPixelAt (10, 12).getAlpha() > 0, c.triangle) << c.ticked << (c.icon != nullptr ? " with icon" : "");
        if (c.icon != nullptr)
        {
            EXPECT_EQ (image.getPixelAt (13, 12), juce::Colours::red) << "the icon is drawn centred in its column";
        }
    }
}

TEST (KitLookAndFeel, PopupTextKeepsItsFullHeightInALowRow)
{
    Zorvan::LookAndFeel lf;
    // Draws one item of the given row height vertically centred in a 40-pixel image and returns
    // the height of all ink above alpha 60, so faint antialiasing is ignored.
    const auto inkHeight = [&lf] (int rowHeight)
    {
        auto image = blank (200, 40);
        {
            juce::Graphics g (image);
            // For an 8-pixel row the origin moves down 16 pixels, for a 30-pixel row 5, so text
            // spilling out of a low row still lands inside the image.
            g.setOrigin ({ 0, (40 - rowHeight) / 2 });
            lf.drawPopupMenuItem (g, { 0, 0, 200, rowHeight }, false, true, false, false, false, "Hamburg", {}, nullptr, nullptr);
        }
        // Start values sit outside the image so the first inked row sets both bounds.
        int top = 40, bottom = -1;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 200; ++x)
                if (image.getPixelAt (x, y).getAlpha() > 60)
                {
                    top = juce::jmin (top, y);
                    bottom = juce::jmax (bottom, y);
                }
        return bottom - top + 1;
    };

    EXPECT_EQ (inkHeight (8), inkHeight (30)) << "the font is never shrunk to fit the row";
}

//==============================================================================
class KitLookAndFeelWindow : public ::testing::Test
{
protected:
    // Skips without a display; otherwise puts an opaque temporary desktop window at (300, 300)
    // using the kit's look-and-feel and stops the test unless it reaches the screen.
    void SetUp() override
    {
        if (! KitTest::hasDisplay())
            GTEST_SKIP() << "needs a display (run under scripts/with-display.sh)";

        window.setLookAndFeel (&lf);
        window.setBounds (300, 300, 300, 200);
        window.setOpaque (true);
        window.addToDesktop (juce::ComponentPeer::windowIsTemporary);
        window.setVisible (true);
        ASSERT_TRUE (KitTest::waitUntilOnScreen (window));
    }

    void TearDown() override
    {
        window.removeFromDesktop();
        window.setLookAndFeel (nullptr);
    }

    Zorvan::LookAndFeel lf;
    juce::Component window;
};

TEST_F (KitLookAndFeelWindow, TextUnderThePointerIsWhiteWhateverTheButtonsState)
{
    struct Case { bool on; bool enabled; };
    // Off and enabled, on and enabled, and off and disabled; on uses orange text so that state
    // differs visibly from the default.
    const Case cases[] = { { false, true }, { true, true }, { false, false } };

    for (const auto& c : cases)
    {
        juce::TextButton button ("SAVE");
        button.setClickingTogglesState (true);
        button.setToggleState (c.on, juce::dontSendNotification);
        button.setColour (juce::TextButton::textColourOnId, juce::Colours::orange);
        button.setEnabled (c.enabled);
        button.setBounds (50, 50, 200, 60);
        window.addAndMakeVisible (button);
        ASSERT_TRUE (KitTest::pumpUntil ([&button] { return button.isShowing(); }));

        // Reads the button as it is on screen and keeps the most opaque pixel, breaking ties by
        // the larger blue value; the starting colour is transparent black.
        const auto brightestText = [&button]
        {
            const auto image = KitTest::snapshot (button);
            juce::Colour brightest;
            for (int y = 0; y < image.getHeight(); ++y)
                for (int x = 0; x < image.getWidth(); ++x)
                {
                    const auto p = image.getPixelAt (x, y);
                    if (p.getAlpha() > brightest.getAlpha() || (p.getAlpha() == brightest.getAlpha() && p.getBlue() > brightest.getBlue()))
                        brightest = p;
                }
            return brightest;
        };

        // (5, 5) is far outside the window at (300, 300), so the button is surely not under the
        // pointer.
        ASSERT_TRUE (KitTest::moveOnScreen ({ 5, 5 }));
        ASSERT_TRUE (KitTest::pumpUntil ([&button] { return ! button.isMouseOver (false); }));
        const auto away = brightestText();
        // Blue below 240 rules out white for the text colour away from the pointer.
        EXPECT_LT (away.getBlue(), 240) << "not white away from the pointer; on " << c.on << ", enabled " << c.enabled;

        const auto centre = KitTest::screenCentreOf (button);
        ASSERT_TRUE (KitTest::moveOnScreen (centre));
        ASSERT_TRUE (KitTest::pumpUntil ([&button] { return button.isMouseOver (false); }));
        const auto over = brightestText();
        // With the pointer on the button, the brightest pixel must be pure white in every state,
        // disabled included.
        EXPECT_EQ (over, juce::Colours::white) << "on " << c.on << ", enabled " << c.enabled;

        // Removes the button before it is destroyed at the end of the iteration.
        window.removeChildComponent (&button);
    }
}

TEST_F (KitLookAndFeelWindow, QuestionBoxShrunkByTheWindowSystemLaysItsButtonsOutAgain)
{
    // Title, message, two button texts, no third button text, a warning icon, 2 buttons, and the
    // window as the associated component.
    std::unique_ptr<juce::AlertWindow> box (lf.createAlertWindow ("File already exists", "Overwrite it?", "Overwrite",
                                                                   "Cancel", {}, juce::MessageBoxIconType::WarningIcon,
                                                                   2, &window));
    ASSERT_NE (box, nullptr);
    box->setVisible (true);
    ASSERT_TRUE (KitTest::waitUntilOnScreen (*box));

    const auto full = box->getScreenBounds();
    const auto native = KitTest::nativeWindowOf (*box);
    // True when every Button child lies wholly inside the box's local bounds; other children are
    // not checked.
    const auto buttonsInside = [&]
    {
        for (auto* child : box->getChildren())
            if (dynamic_cast<juce::Button*> (child) != nullptr && ! box->getLocalBounds().contains (child->getBounds()))
                return false;
        return true;
    };
    ASSERT_TRUE (buttonsInside());

    // Under a window manager that carries out the box's growing steps late,
    // the framework reads an early, smaller size back and asks for it again
    // after the last step.
    const auto early = full.withSizeKeepingCentre (full.getWidth() - 50, full.getHeight() - 110);
    // Resizes the native peer directly, as a window manager would, bypassing the component's own
    // setBounds; false means not fullscreen.
    box->getPeer()->setBounds (early, false);

    // Whatever size it settles at, what is on screen is what the box laid
    // out: its buttons inside the window, where clicks reach them.
    EXPECT_TRUE (KitTest::pumpUntil ([&]
    {
        // The native window's real size must equal the component's size, and the buttons must fit
        // inside it.
        const auto size = KitTest::XServer::sizeOf (native);
        return size.width == box->getWidth() && size.height == box->getHeight() && buttonsInside();
    })) << "box " << box->getBounds().toString() << ", on screen " << KitTest::XServer::sizeOf (native).width << "x"
        << KitTest::XServer::sizeOf (native).height << ", first laid out as " << full.toString();
}
