/*
 * Checks the About box: the content's size and areas at several UI scales, how many credit lines
 * it draws, and, in a live window, how the dialog opens, plays, closes and hands clicks back to
 * the editor. The AboutBoxWindow fixture opens the box through the editor's logo button and finds
 * it among the desktop's top-level components. After each way of closing, its shared check
 * confirms that the box is gone, no modal component remains and a page button works again.
 */
#include "editor/panels/AboutBox.h"
#include "ui/PanelTestSupport.h"

#include <gtest/gtest.h>

using namespace PanelTest;

namespace
{
using Content = Zorvan::Pavlore::About::Content<StandInEditor>;

TEST (AboutBoxLayout, AreasScaleWithTheWindowScale)
{
    PanelWindow window (false);
    // The areas are indexed by Content::Area in order. The scale-2 row is the scale-1 row doubled
    // within one pixel of rounding, for example 49 → 99 and 131 → 262.
    struct Case { float scale; juce::Point<int> size; std::array<juce::Rectangle<int>, Content::numAreas> areas; };
    const Case cases[] {
        { 1.0f, { 460, 350 }, { { { 49, 34, 131, 131 }, { 206, 24, 230, 24 }, { 206, 64, 230, 41 }, { 24, 302, 412, 24 },
                                  { 24, 249, 412, 48 }, { 24, 175, 412, 16 }, { 24, 201, 412, 38 } } } },
        { 2.0f, { 920, 700 }, { { { 99, 68, 262, 262 }, { 413, 48, 459, 48 }, { 413, 128, 459, 82 }, { 48, 604, 824, 48 },
                                  { 48, 498, 824, 96 }, { 48, 350, 824, 32 }, { 48, 402, 824, 76 } } } },
    };
    for (const auto& c : cases)
    {
        // A new Content is built after each scale change, so its size comes from the processor's
        // uiScale at construction.
        window.processor.uiScale = c.scale;
        Content content (window.editor, false);
        EXPECT_EQ (content.getWidth(), c.size.x);
        EXPECT_EQ (content.getHeight(), c.size.y);
        for (int a = 0; a < Content::numAreas; ++a)
            EXPECT_EQ (content.getArea ((Content::Area) a), c.areas[(size_t) a]) << "area " << a << " at scale " << c.scale;
        EXPECT_EQ (content.logoStrip_->getBounds(), c.areas[Content::logoArea]);
        EXPECT_EQ (content.creditsScroller_->getBounds(), c.areas[Content::scrollerArea]);
    }

    // The size is truncated, not rounded: 460 × 0.7075 = 325.45 gives 325, and 350 × 0.7075 =
    // 247.6 gives 247.
    window.processor.uiScale = 0.7075f;
    Content small (window.editor, false);
    EXPECT_EQ (small.getWidth(), 325);
    EXPECT_EQ (small.getHeight(), 247);
}

TEST (AboutBoxLook, ThreeFormatCreditsUnlessTheExtraCreditIsAsked)
{
    PanelWindow window (false);
    for (bool extra : { false, true })
    {
        Content content (window.editor, extra);
        const auto area = content.getArea (Content::creditsArea);
        const auto image = content.createComponentSnapshot (content.getLocalBounds());

        // Count the strips of the credits area that hold any drawn text.
        int linesWithText = 0;
        // Four 12-pixel strips from the top of the credits area are each counted once if any pixel
        // is brighter than 0.2.
        for (int line = 0; line < 4; ++line)
        {
            bool drawn = false;
            for (int y = area.getY() + line * 12; y < area.getY() + (line + 1) * 12 && ! drawn; ++y)
                for (int x = area.getX(); x < area.getRight() && ! drawn; ++x)
                    drawn = image.getPixelAt (x, y).getBrightness() > 0.2f;
            linesWithText += drawn ? 1 : 0;
        }
        EXPECT_EQ (linesWithText, extra ? 4 : 3) << "extra credit " << extra;
    }
}

class AboutBoxWindow : public WindowTest
{
protected:
    Zorvan::Pavlore::About::DialogWindow* openBox()
    {
        // Returns nullptr if the click fails or the box never appears, so each test stops at its
        // ASSERT_NE.
        if (! window->click (*window->top().logoButton_) || ! KitTest::pumpUntil ([] { return aboutWindow() != nullptr; }))
            return nullptr;
        // Escape and the loss of focus act on the box only once it holds the
        // keyboard focus, and clicks only once it is on screen.
        auto* box = aboutWindow();
        return KitTest::giveFocusTo (*box) ? box : nullptr;
    }

    // Finds the dialog among the desktop's top-level components; returns nullptr if it is not
    // there.
    static Zorvan::Pavlore::About::DialogWindow* aboutWindow()
    {
        auto& desktop = juce::Desktop::getInstance();
        for (int i = 0; i < desktop.getNumComponents(); ++i)
            if (auto* box = dynamic_cast<Zorvan::Pavlore::About::DialogWindow*> (desktop.getComponent (i)))
                return box;
        return nullptr;
    }

    // Switching to page 1 by a click proves the editor takes input again once the box has gone.
    void expectClosedAndEditorUsable()
    {
        EXPECT_TRUE (KitTest::pumpUntil ([] { return aboutWindow() == nullptr; })) << "the box is closed";
        EXPECT_EQ (juce::Component::getNumCurrentlyModalComponents(), 0);
        ASSERT_TRUE (window->click (*window->pages().pageButtons_[1]));
        EXPECT_TRUE (KitTest::pumpUntil ([this] { return Access::activePage (window->processor) == 1; }))
            << "the editor takes clicks again";
    }
};

TEST_F (AboutBoxWindow, OpensCentredOnTheEditorAtItsScaledSizeAndAnimates)
{
    // Width 750 gives a scale of 750/530, so the content is 460 × 1.41509 = 650.9 → 650 wide and
    // 350 × 1.41509 = 495.3 → 495 high.
    window->editor.setSize (750, 919);
    KitTest::pumpFor (100);
    auto* box = openBox();
    ASSERT_NE (box, nullptr);

    auto* content = dynamic_cast<Content*> (box->getContentComponent());
    ASSERT_NE (content, nullptr);
    EXPECT_EQ (content->getWidth(), (int) (460.0f * (750.0f / 530.0f)));
    EXPECT_EQ (content->getHeight(), (int) (350.0f * (750.0f / 530.0f)));
    EXPECT_LE ((box->getScreenBounds().getCentre() - window->editor.getScreenBounds().getCentre()).getDistanceFromOrigin(), 2);
    EXPECT_TRUE (box->isCurrentlyModal());
    EXPECT_TRUE (box->isAlwaysOnTop());

    // A changed frame shows that the logo's timer is running, not merely that a frame was painted.
    const int frame = content->logoStrip_->getCurrentFrame();
    EXPECT_TRUE (KitTest::pumpUntil ([&] { return content->logoStrip_->getCurrentFrame() != frame; })) << "the logo plays";
}

TEST_F (AboutBoxWindow, EscapeClosesIt)
{
    ASSERT_NE (openBox(), nullptr);
    ASSERT_TRUE (KitTest::runXdotool ({ "key", "Escape" }));
    expectClosedAndEditorUsable();
}

TEST_F (AboutBoxWindow, AClickOutsideTheLogoClosesIt)
{
    auto* box = openBox();
    ASSERT_NE (box, nullptr);
    auto* content = box->getContentComponent();
    // The click is 40 pixels from the right edge at mid-height, away from the logo strip on the
    // left.
    ASSERT_TRUE (PanelWindow::clickAt (content->localPointToGlobal (juce::Point<int> (content->getWidth() - 40, content->getHeight() / 2))));
    expectClosedAndEditorUsable();
}

TEST_F (AboutBoxWindow, LosingTheKeyboardFocusClosesIt)
{
    ASSERT_NE (openBox(), nullptr);

    // Another application's window takes the focus: once it is on screen,
    // the test gives the focus to it directly rather than asking the window
    // manager to, which on a busy machine may act seconds later.
    juce::ChildProcess other;
    ASSERT_TRUE (other.start (juce::StringArray { "xmessage", "-geometry", "+0+0", "-title", "elsewhere", "elsewhere" }));
    // On a loaded machine xdotool at times gives up on the window it has just
    // found (an error exit within half a second); it is asked again, since
    // only the focus moving away matters here.
    EXPECT_TRUE (KitTest::pumpUntil ([]
    {
        return KitTest::runXdotool ({ "search", "--sync", "--onlyvisible", "--name", "^elsewhere$", "windowfocus", "--sync" });
    })) << "the other window takes the focus";

    EXPECT_TRUE (KitTest::pumpUntil ([] { return aboutWindow() == nullptr; }));
    // The other window is closed only after the box has gone, so its focus lasted long enough.
    other.kill();
    expectClosedAndEditorUsable();
}

TEST_F (AboutBoxWindow, ClickingTheLogoOpensTheMakersSiteAndKeepsTheBox)
{
    // Records the address the logo click would open, which waitForCall returns.
    RecordingXdgOpen xdgOpen;
    auto* box = openBox();
    ASSERT_NE (box, nullptr);
    auto* content = dynamic_cast<Content*> (box->getContentComponent());
    ASSERT_TRUE (window->click (*content->logoStrip_));

    EXPECT_EQ (xdgOpen.waitForCall(), Zorvan::ProductInfo::makerSiteUrl);
    // The box is still open after the address was opened.
    EXPECT_NE (aboutWindow(), nullptr);
}
} // namespace
