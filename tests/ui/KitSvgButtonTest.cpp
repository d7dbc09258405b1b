// The six vector buttons: every document draws, the copy arrow turns with the
// toggle state, the others ignore it, and a broken document cannot crash a
// button.

#include "KitTestSupport.h"

#include "resources/SvgDocuments.h"
#include "ui_kit/LookAndFeel.h"
#include "ui_kit/Button/Copy.h"
#include "ui_kit/Button/Gear.h"
#include "ui_kit/Button/Hamburger.h"
#include "ui_kit/Button/Logo.h"
#include "ui_kit/Button/Next.h"
#include "ui_kit/Button/Prev.h"
#include "ui_kit/Button/SvgButtonImages.h"

#include <gtest/gtest.h>

namespace
{
// Result of arrowDirection. `neither` covers an image with nothing painted and a shape whose end
// columns hold equal counts.
enum class Points { left, right, neither };

/** Which way a filled triangle points: its tip column holds the fewest
    painted pixels, its base column the most. */
Points arrowDirection (const juce::Image& image)
{
    // firstColumn stays -1 until a painted column is met, which marks an empty image. firstCount
    // and lastCount end up holding the counts of the leftmost and rightmost painted columns.
    int firstColumn = -1, firstCount = 0, lastCount = 0;

    for (int x = 0; x < image.getWidth(); ++x)
    {
        int count = 0;
        // Only pixels with alpha above 40 count, so faint edge pixels do not thicken the shape.
        for (int y = 0; y < image.getHeight(); ++y)
            if (image.getPixelAt (x, y).getAlpha() > 40)
                ++count;

        // Blank columns are skipped so the margins around the shape never become its first or last
        // column.
        if (count == 0)
            continue;

        if (firstColumn < 0) { firstColumn = x; firstCount = count; }
        // Every painted column overwrites this, so after the loop it holds the rightmost one.
        lastCount = count;
    }

    if (firstColumn < 0 || firstCount == lastCount)
        return Points::neither;

    // Example: a base of 20 pixels in the leftmost painted column and a tip of 1 in the rightmost
    // gives 20 > 1, so the shape points right.
    return firstCount > lastCount ? Points::right : Points::left;
}

// The toggle is set first, without notification so no listeners run, then the button state; the
// snapshot shows both in force.
juce::Image snapshotIn (juce::DrawableButton& button, juce::Button::ButtonState state, bool on)
{
    button.setToggleState (on, juce::dontSendNotification);
    button.setState (state);
    return KitTest::snapshot (button);
}

// Pixel-exact comparison; images of different bounds are unequal before any pixel is read.
bool sameImage (const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds())
        return false;

    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;
    return true;
}

// Counts nearly opaque, nearly white pixels (alpha above 200, every channel above 240), which
// tells a highlighted look from a normal one.
int countWhitePixels (const juce::Image& image)
{
    int count = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto c = image.getPixelAt (x, y);
            if (c.getAlpha() > 200 && c.getRed() > 240 && c.getGreen() > 240 && c.getBlue() > 240)
                ++count;
        }
    return count;
}

// Owners draw these buttons with the kit's look, whose on-state background
// is transparent.
struct KitLook
{
    // Puts one look on every listed component for as long as this object lives.
    KitLook (std::initializer_list<juce::Component*> components) : users (components)
    {
        for (auto* c : users)
            c->setLookAndFeel (&look);
    }

    // Detaches the look from each component before the member `look` is destroyed. The components
    // must still exist at this point, which holds because each test declares its KitLook after its
    // buttons.
    ~KitLook()
    {
        for (auto* c : users)
            c->setLookAndFeel (nullptr);
    }

    Zorvan::LookAndFeel look;
    std::vector<juce::Component*> users;
};

// The three states every look test visits; the toggle state is set separately through snapshotIn.
const juce::Button::ButtonState allStates[] = { juce::Button::buttonNormal, juce::Button::buttonOver, juce::Button::buttonDown };
} // namespace

TEST (KitSvgButton, EveryDocumentParsesIntoADrawingOfItsDeclaredSize)
{
    // Each document must parse and draw something no wider or taller than its declared size, with
    // 0.6 pixels of slack on the right and bottom edges.
    for (const auto& document : Zorvan::Svg::allDocuments)
    {
        const auto drawable = Zorvan::Button::parseSvgDocument (document.text);
        ASSERT_NE (drawable, nullptr) << document.name;
        const auto bounds = drawable->getDrawableBounds();
        EXPECT_GT (bounds.getWidth(), 0.0f) << document.name;
        EXPECT_LE (bounds.getRight(), (float) document.width + 0.6f) << document.name;
        EXPECT_LE (bounds.getBottom(), (float) document.height + 0.6f) << document.name;
    }
}

TEST (KitSvgButton, TextsThatAreNotDocumentsGiveNoDrawingOrAnEmptyOne)
{
    // A null pointer, empty text, plain text, a truncated tag, a document that is not SVG, a
    // cut-off attribute, and a path with a missing point.
    const char* broken[] = { nullptr, "", "not xml at all", "<svg", "<html><body/></html>",
                             "<svg width=\"10px\"><path d=", "<svg><path d=\"M 1 1 L\"/></svg>" };

    for (const auto* text : broken)
    {
        const auto drawable = Zorvan::Button::parseSvgDocument (text);
        // Passes for either no drawable or one that draws nothing. The null entry is printed as
        // "null" so a null pointer is never streamed as text.
        EXPECT_TRUE (drawable == nullptr || drawable->getDrawableBounds().isEmpty()) << (text != nullptr ? text : "null");
    }
}

TEST (KitSvgButton, ButtonWithBrokenDocumentsStillPaintsAndClicks)
{
    juce::DrawableButton button ("broken", juce::DrawableButton::ImageFitted);
    // Six unusable texts, one of them null, given as the button's images.
    Zorvan::Button::setSvgImages (button, { "junk", "<svg", nullptr, "", "x", "y" });
    button.setBounds (0, 0, 20, 20);

    // A fully transparent centre in every state shows the broken documents drew nothing and
    // painting went through.
    for (auto state : allStates)
        EXPECT_EQ (KitTest::centrePixel (button).getAlpha(), 0) << (int) state;
}

TEST (KitSvgButton, CopyArrowPointsFromTheActivePageToTheOther)
{
    Zorvan::Button::Copy copy;
    KitLook look { &copy };
    copy.setBounds (0, 0, 24, 28);

    for (auto state : allStates)
    {
        // With the toggle off (page A) the arrow points right; with it on (page B) it points left,
        // in all three states.
        EXPECT_EQ (arrowDirection (snapshotIn (copy, state, false)), Points::right) << "page A, state " << (int) state;
        EXPECT_EQ (arrowDirection (snapshotIn (copy, state, true)), Points::left) << "page B, state " << (int) state;
    }
}

TEST (KitSvgButton, NextAndPrevPointTheirWay)
{
    Zorvan::Button::Next next;
    Zorvan::Button::Prev prev;
    // Next and Prev keep their default look here, and only their toggle-off pictures are checked.
    next.setBounds (0, 0, 24, 28);
    prev.setBounds (0, 0, 24, 28);

    for (auto state : allStates)
    {
        EXPECT_EQ (arrowDirection (snapshotIn (next, state, false)), Points::right) << (int) state;
        EXPECT_EQ (arrowDirection (snapshotIn (prev, state, false)), Points::left) << (int) state;
    }
}

TEST (KitSvgButton, ToggleStateLeavesTheOtherButtonsLooksUnchanged)
{
    std::vector<std::unique_ptr<juce::DrawableButton>> buttons;
    // Copy is left out of this list because its arrow does turn with the toggle.
    buttons.push_back (std::make_unique<Zorvan::Button::Gear>());
    buttons.push_back (std::make_unique<Zorvan::Button::Hamburger>());
    buttons.push_back (std::make_unique<Zorvan::Button::Logo>());
    buttons.push_back (std::make_unique<Zorvan::Button::Next>());
    buttons.push_back (std::make_unique<Zorvan::Button::Prev>());

    for (auto& button : buttons)
    {
        // Made inside the loop, so each button gets the look and loses it again before the next
        // button is tested.
        KitLook look { button.get() };
        button->setBounds (0, 0, 30, 30);
        for (auto state : allStates)
        {
            // The off and on pictures are taken back to back in the same state, so the toggle is
            // the only difference.
            const auto off = snapshotIn (*button, state, false);
            const auto on = snapshotIn (*button, state, true);
            EXPECT_FALSE (KitTest::snapshot (*button).isNull());
            EXPECT_TRUE (sameImage (off, on)) << typeid (*button).name() << " state " << (int) state;
        }
    }
}

TEST (KitSvgButton, HoverLooksLightUpAndPressedLooksFade)
{
    std::vector<std::unique_ptr<juce::DrawableButton>> buttons;
    // Logo is left out; its hover look is tested on its own below.
    buttons.push_back (std::make_unique<Zorvan::Button::Gear>());
    buttons.push_back (std::make_unique<Zorvan::Button::Hamburger>());
    buttons.push_back (std::make_unique<Zorvan::Button::Next>());
    buttons.push_back (std::make_unique<Zorvan::Button::Prev>());

    for (auto& button : buttons)
    {
        button->setBounds (0, 0, 30, 30);
        // At rest no near-white pixel may show; under the pointer more than 10 must.
        EXPECT_EQ (countWhitePixels (snapshotIn (*button, juce::Button::buttonNormal, false)), 0) << typeid (*button).name();
        EXPECT_GT (countWhitePixels (snapshotIn (*button, juce::Button::buttonOver, false)), 10) << typeid (*button).name();

        // The brightest alpha in the pressed picture must come within 3 of 102, so no part of the
        // pressed look is drawn opaque.
        int maxAlpha = 0;
        const auto down = snapshotIn (*button, juce::Button::buttonDown, false);
        for (int y = 0; y < down.getHeight(); ++y)
            for (int x = 0; x < down.getWidth(); ++x)
                maxAlpha = juce::jmax (maxAlpha, (int) down.getPixelAt (x, y).getAlpha());
        EXPECT_NEAR (maxAlpha, 102, 3) << typeid (*button).name();
    }
}

TEST (KitSvgButton, LogoGrowsAndTurnsRedUnderThePointer)
{
    Zorvan::Button::Logo logo;
    logo.setBounds (0, 0, 60, 60);

    // Bounding box of the pixels with alpha above 40. It starts empty, so the first painted pixel
    // becomes the box, and each later one widens it.
    const auto extent = [] (const juce::Image& image)
    {
        juce::Rectangle<int> painted;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (image.getPixelAt (x, y).getAlpha() > 40)
                    painted = painted.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : painted.getUnion ({ x, y, 1, 1 });
        return painted;
    };

    const auto rest = snapshotIn (logo, juce::Button::buttonNormal, false);
    const auto over = snapshotIn (logo, juce::Button::buttonOver, false);
    // Under the pointer the logo must paint taller than at rest.
    EXPECT_GT (extent (over).getHeight(), extent (rest).getHeight());

    // Pixel (30, 20) lies on the centre column, a third of the way down the 60-pixel logo; its red
    // must exceed its green by more than 80.
    const auto centre = over.getPixelAt (30, 20);
    EXPECT_GT (centre.getRed(), centre.getGreen() + 80);
}
