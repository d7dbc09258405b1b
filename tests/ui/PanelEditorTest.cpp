// The panels inside the real editor: what its refresh timer and its resize
// do to them.

#include "editor/PavloreCorvanthilAudioProcessorEditor.h"
#include "ui/PanelTestSupport.h"

#include <gtest/gtest.h>

using namespace PanelTest;

namespace
{
using Editor = PavloreCorvanthilAudioProcessorEditor;

class PanelInEditor : public ::testing::Test
{
protected:
    // Skipped without an X display. Otherwise the editor goes on the desktop at a fixed spot and
    // must hold the focus, so clicks reach it.
    void SetUp() override
    {
        if (! KitTest::hasDisplay())
            GTEST_SKIP() << "needs a display";
        editor = std::make_unique<Editor> (processor);
        editor->setTopLeftPosition (80, 80);
        editor->addToDesktop (0);
        editor->setVisible (true);
        ASSERT_TRUE (KitTest::giveFocusTo (*editor));
    }

    void TearDown() override
    {
        // A skipped SetUp leaves editor null, so there is nothing to tear down.
        if (editor == nullptr)
            return;
        // Modals are closed and the processor is told before the editor is destroyed; a short pump
        // then runs what that queued.
        PanelWindow::closeModals();
        processor.editorBeingDeleted (editor.get());
        editor.reset();
        KitTest::pumpFor (50);
    }

    auto& top() { return *editor->topPanel_; }

    // Members are built in this order and destroyed in reverse, so the editor goes before the
    // processor it was made with.
    ScopedProductRoots roots;
    PavloreCorvanthilAudioProcessor processor;
    std::unique_ptr<Editor> editor;
};

TEST_F (PanelInEditor, AHostProgramChangeLightsTheActivePageAndItsArrow)
{
    // Program 5 gets channel 1 before the host switches to it, so the switch must light page
    // button 1 and the copy arrow.
    processor.programs[5].activeChannel = 1;
    processor.setCurrentProgram (5);

    auto& pages = *top().pageSelector_;
    // The buttons change only on the editor's refresh, so the test pumps until they do.
    EXPECT_TRUE (KitTest::pumpUntil ([&] { return pages.pageButtons_[1]->getToggleState(); }));
    EXPECT_FALSE (pages.pageButtons_[0]->getToggleState());
    EXPECT_TRUE (pages.copyButton_->getToggleState());
}

TEST_F (PanelInEditor, TheModifiedMarkFollowsTheFaceWithinARefresh)
{
    // Saving under MyTest makes that preset the list's current entry.
    top().presetMenu_->saveToChosenFile (presetFolder().getChildFile ("MyTest"));
    auto& combo = *top().presetList_->comboBox_;
    ASSERT_EQ (combo.getText(), "MyTest");
    const float original = processor.getParameterObject (15)->getValue();

    // Halving parameter 15 must add the mark, and restoring it must remove the mark again.
    processor.setParameterValue (15, original * 0.5f);
    EXPECT_TRUE (KitTest::pumpUntil ([&] { return combo.getText() == "MyTest*"; }));

    processor.setParameterValue (15, original);
    EXPECT_TRUE (KitTest::pumpUntil ([&] { return combo.getText() == "MyTest"; }));
}

TEST_F (PanelInEditor, SizeItemsResizeTheEditor)
{
    // Menu result 6 must make the editor 750 wide and store the scale as 750 over 530.
    top().presetMenu_->handleTopMenuResult (6);
    KitTest::pumpFor (50);
    EXPECT_EQ (editor->getWidth(), 750);
    EXPECT_NEAR (processor.uiScale.load(), 750.0f / 530.0f, 1.0e-4f);

    // Result 8 must make the current size the default.
    top().presetMenu_->handleTopMenuResult (8);
    EXPECT_EQ (editor->defaultWidth, 750);
    EXPECT_EQ (editor->defaultHeight, editor->getHeight());
}

TEST_F (PanelInEditor, AResizeClosesTheAboutBoxAndLeavesTheEditorUsable)
{
    ASSERT_TRUE (PanelWindow::clickAt (KitTest::screenCentreOf (*top().logoButton_)));
    // The About dialog counts as open while any desktop window contains a component of its type.
    auto aboutOpen = [] { return KitTest::findOnDesktop ([] (juce::Component& c)
                                 { return dynamic_cast<Zorvan::Pavlore::About::DialogWindow*> (&c) != nullptr; }) != nullptr; };
    ASSERT_TRUE (KitTest::pumpUntil (aboutOpen));

    // The resize must close the dialog and leave no modal component; a click on page button 1 must
    // still reach the editor.
    editor->setSize (750, 919);
    EXPECT_TRUE (KitTest::pumpUntil ([&] { return ! aboutOpen(); }));
    EXPECT_EQ (juce::Component::getNumCurrentlyModalComponents(), 0);

    ASSERT_TRUE (PanelWindow::clickAt (KitTest::screenCentreOf (*top().pageSelector_->pageButtons_[1])));
    EXPECT_TRUE (KitTest::pumpUntil ([this] { return Access::activePage (processor) == 1; }));
}
} // namespace
