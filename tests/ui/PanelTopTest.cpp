/*
 * Checks the top bar: where its children sit at the 530 by 30 design size, and how the two page
 * buttons, the copy arrow and the preset list work with the processor's programs. Each program
 * slot stores two pages of parameter values and a preset path for each page. Clicking a page loads
 * that page's stored values into the live parameters, and the copy button copies the active page
 * onto the other. Clicks go through the real X pointer in a desktop window, so those tests are
 * skipped without a display.
 */
#include "ui/PanelTestSupport.h"

#include <gtest/gtest.h>
#include <set>

using namespace PanelTest;

namespace
{
class PanelTopWindow : public WindowTest
{
protected:
    // Index 0 is page A and index 1 is page B.
    juce::TextButton& pageButton (int page) { return *window->pages().pageButtons_[(size_t) page]; }
};

TEST (PanelTopLayout, ChildrenSitWhereTheDesignPlacesThemAt530By30)
{
    // The layout is checked off screen, so this test needs no display.
    PanelWindow window (false);
    auto& top = window.top();
    const std::pair<juce::Component*, juce::Rectangle<int>> expected[] {
        { top.logoButton_.get(), { 0, 0, 30, 30 } },     { top.presetMenu_.get(), { 104, 4, 22, 22 } },
        { top.gearButton_.get(), { 500, 0, 30, 30 } },   { top.pageSelector_.get(), { 403, 0, 127, 30 } },
        { top.presetList_.get(), { 130, 0, 277, 30 } },
        { top.pageSelector_->pageButtons_[0].get(), { 0, 0, 30, 30 } },
        { top.pageSelector_->copyButton_.get(), { 30, 0, 12, 30 } },
        { top.pageSelector_->pageButtons_[1].get(), { 42, 0, 30, 30 } },
        { top.presetList_->comboBox_.get(), { 0, 3, 277, 24 } },
        { top.presetList_->navButtons_[0], { 247, 3, 12, 24 } },
        { top.presetList_->navButtons_[1], { 259, 3, 12, 24 } },
    };
    for (const auto& [component, bounds] : expected)
        EXPECT_EQ (component->getBounds(), bounds) << component->getName();

    EXPECT_EQ (top.getComponentID(), "TOP");
    EXPECT_TRUE (top.gearButton_->isVisible());
}

TEST_F (PanelTopWindow, EachPageKeepsItsOwnValuesAcrossClicks)
{
    auto& p = window->processor;
    // The defaults are captured before any edit, to compare page B against later.
    const auto defaults = liveValues (p);

    p.setParameterValue (1, 0.9f);
    p.setParameterValue (2, 0.125f);
    p.setParameterValue (17, 0.75f);
    const auto edited = liveValues (p);
    ASSERT_NE (edited, defaults);

    // Switching to B must load B's stored values, which were never edited.
    ASSERT_TRUE (window->click (pageButton (1)));
    EXPECT_EQ (Access::activePage (p), 1);
    EXPECT_EQ (liveValues (p), defaults) << "page B shows its own, untouched values";
    EXPECT_TRUE (pageButton (1).getToggleState());
    EXPECT_FALSE (pageButton (0).getToggleState());

    ASSERT_TRUE (window->click (pageButton (0)));
    EXPECT_EQ (Access::activePage (p), 0);
    // Coming back to A restores the edits, which shows that leaving a page stores its live values.
    EXPECT_EQ (liveValues (p), edited) << "page A comes back exactly as edited";
}

TEST_F (PanelTopWindow, CopyArrowPointsAwayFromTheActivePage)
{
    auto& copy = *window->pages().copyButton_;
    EXPECT_FALSE (copy.getToggleState()) << "A active: arrow to the right";

    // Each pair is the page clicked and the expected toggle, where true means the arrow points
    // left because B is active; clicking B twice keeps it so.
    const std::pair<int, bool> clicks[] { { 1, true }, { 0, false }, { 1, true }, { 1, true } };
    for (const auto& [page, arrowLeft] : clicks)
    {
        ASSERT_TRUE (window->click (pageButton (page)));
        EXPECT_EQ (copy.getToggleState(), arrowLeft) << "after clicking page " << page;
    }
}

TEST_F (PanelTopWindow, CopyWithAActiveGivesBTheValuesAndKeepsBsPreset)
{
    auto& p = window->processor;
    {
        // The preset path is set under programLock so that the copy can be shown to leave B's path
        // alone.
        const juce::ScopedLock lock (p.programLock);
        p.programs[0].presetPath[1] = "Keep Me.pcxq";
    }
    p.setParameterValue (6, 0.2f);
    p.setParameterValue (15, 0.8f);
    const auto live = liveValues (p);

    // With A active the copy goes from A to B.
    ASSERT_TRUE (window->click (*window->pages().copyButton_));

    EXPECT_EQ (pageValues (p, 1), pageValues (p, 0));
    EXPECT_EQ (liveValues (p), live) << "a copy leaves the live parameters alone";
    const juce::ScopedLock lock (p.programLock);
    EXPECT_EQ (p.programs[0].presetPath[1], "Keep Me.pcxq");
}

TEST_F (PanelTopWindow, CopyAfterAHostProgramChangeCopiesFromTheActivePage)
{
    auto& p = window->processor;
    // Slot 3 is prepared directly, with B active and distinct values on each page: 0.25 on A and
    // 0.75 on B for all 18 parameters.
    auto& slot = p.programs[3];
    slot.activeChannel = 1;
    for (size_t i = 0; i < 18; ++i)
    {
        slot.values[0][i] = 0.25f;
        slot.values[1][i] = 0.75f;
    }

    p.setCurrentProgram (3); // the host, behind the editor's back
    // The buttons still show A, so a copy that went by the buttons would copy in the wrong
    // direction.
    ASSERT_TRUE (pageButton (0).getToggleState()) << "nothing has told the buttons yet";
    const auto pageInUse = pageValues (p, 1);
    ASSERT_NE (pageValues (p, 0), pageInUse);

    ASSERT_TRUE (window->click (*window->pages().copyButton_));

    EXPECT_EQ (pageValues (p, 1), pageInUse) << "B, the page in use, is not overwritten";
    EXPECT_EQ (pageValues (p, 0), pageInUse) << "B was copied onto A";
}

TEST_F (PanelTopWindow, PageButtonsFollowTheArrowTheRefreshSets)
{
    auto& p = window->processor;
    p.programs[2].activeChannel = 1;
    p.setCurrentProgram (2);

    // What the editor's refresh does after a program change.
    window->pages().copyButton_->setToggleState (Access::activePage (p) == 1, juce::dontSendNotification);
    // Runs the message loop briefly before the page buttons are read.
    KitTest::pumpFor (50);

    EXPECT_TRUE (pageButton (1).getToggleState());
    EXPECT_FALSE (pageButton (0).getToggleState());
}

TEST_F (PanelTopWindow, ClickingTheLitPageReloadsItAndShowsItsPresetName)
{
    auto& p = window->processor;
    // Writes a preset file from the current state and makes it active, so the list has a name to
    // show.
    writePreset (p, presetFolder().getChildFile ("Lit.pcxq"));
    Access::setActivePresetPath (p, "Lit.pcxq");
    window->list().refreshPresetList();
    // Overwrites the shown text, so only a reload can bring "Lit" back.
    window->list().comboBox_->setText ("something else", juce::dontSendNotification);

    // Collects the distinct parameter indices that listeners are told have changed.
    struct Counter : juce::AudioProcessorListener
    {
        void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override { changed.insert (index); }
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
        std::set<int> changed;
    } counter;
    p.addListener (&counter);

    ASSERT_TRUE (window->click (pageButton (0)));
    p.removeListener (&counter);

    // 18 distinct indices means every parameter was set again, and the shown name drops the .pcxq
    // extension.
    EXPECT_EQ (counter.changed.size(), 18u) << "every parameter is set again and the host told";
    EXPECT_EQ (window->list().comboBox_->getText(), "Lit");
}
} // namespace
