/*
 * Exercises the preset menu in the top bar: the items it builds and their order, what each result
 * ID does to the editor size, the default size, the preset folder and external opening, and how
 * the menu's combo box look lights its bar. Most tests run in a desktop window from WindowTest and
 * are skipped without a display. Results are fed straight to handleTopMenuResult, except in one
 * test that clicks the real menu button. External opens are caught by a recording xdg-open script
 * put first on PATH, so nothing is started.
 */
#include "ui/PanelTestSupport.h"

#include <gtest/gtest.h>

using namespace PanelTest;

namespace
{
class PanelMenuWindow : public WindowTest
{
protected:
    auto& menu() { return window->menu(); }
};

/** "text#id" per item, "[title]{...}" per sub-menu, "-" per separator. */
juce::String describe (const juce::PopupMenu& menu)
{
    // Sub-menus are described recursively, so the size items appear inside the brackets; for
    // example, an enabled, ticked item "Save Preset" with ID 1 would read "Save Preset#1 ticked".
    juce::StringArray parts;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        if (item.isSeparator)
            parts.add ("-");
        else if (item.subMenu != nullptr)
            parts.add ("[" + item.text + "]{" + describe (*item.subMenu) + "}" + (item.isEnabled ? "" : "disabled"));
        else
            parts.add (item.text + "#" + juce::String (item.itemID) + (item.isEnabled ? "" : " disabled")
                       + (item.isTicked ? " ticked" : ""));
    }
    return parts.joinIntoString (",");
}

TEST_F (PanelMenuWindow, TopMenuHoldsEveryItemInOrder)
{
    // IDs 4 to 8 exist only inside the size sub-menu, and the list ends with a separator after
    // that sub-menu.
    EXPECT_EQ (describe (menu().buildTopMenu()),
               "Save Preset#1,Save Preset As...#2,-,Go to Preset Folder...#3,-,User Manual#9,-,Visit Zorvan#10,-,"
               "[User Interface Size]{Resize to Small#4,Resize to Medium#5,Resize to Large#6,Resize to X-Large#7,-,"
               "Set current as default#8},-");
}

TEST_F (PanelMenuWindow, ClickingTheMenuButtonOpensTheMenuAndDismissingItChangesNothing)
{
    // The active preset path is taken before the click, so the test can show that a dismissed menu
    // leaves it unchanged.
    const auto path = Access::activePresetPath (window->processor);
    ASSERT_TRUE (window->click (*menu().hamburgerButton_));
    // The popup is detected as a desktop component named "menu".
    ASSERT_TRUE (KitTest::pumpUntil ([] { return KitTest::findOnDesktop ([] (juce::Component& c) { return c.getName() == "menu"; }) != nullptr; }));

    juce::PopupMenu::dismissAllActiveMenus();
    // Runs the message loop for 100 ms so that any result the dismissal produced arrives before
    // the checks.
    KitTest::pumpFor (100);
    EXPECT_EQ (window->editor.getWidth(), 530);
    EXPECT_EQ (Access::activePresetPath (window->processor), path);
    EXPECT_FALSE (presetFolder().exists()) << "nothing was saved";
}

TEST_F (PanelMenuWindow, SizeItemsAskForTheScaledBaseSize)
{
    // Each entry is item ID, width and height; Medium (ID 5) comes last, so the editor ends at its
    // 530 by 650 base and the second loop can check against 530.
    const std::tuple<int, int, int> sizes[] { { 4, 375, 460 }, { 6, 750, 919 }, { 7, 1060, 1300 }, { 5, 530, 650 } };
    for (const auto& [id, width, height] : sizes)
    {
        menu().handleTopMenuResult (id);
        EXPECT_EQ (window->editor.getWidth(), width) << "item " << id;
        EXPECT_EQ (window->editor.getHeight(), height) << "item " << id;
    }

    // IDs the top menu does not list must leave the width at 530; 0 is also the result a JUCE
    // popup gives when nothing is chosen.
    for (int id : { 0, 11, 12, 13, 99 })
    {
        menu().handleTopMenuResult (id);
        EXPECT_EQ (window->editor.getWidth(), 530) << "item " << id << " does nothing";
    }
}

TEST_F (PanelMenuWindow, SetCurrentAsDefaultStoresTheEditorsOwnSizeAtOnce)
{
    // The host's window: a title bar above the editor.
    window->editor.removeFromDesktop();
    // A non-native title bar makes the host window taller than the editor, so the test can tell
    // the editor's size from the window's.
    juce::DocumentWindow host ("host", juce::Colours::black, 0, false);
    host.setUsingNativeTitleBar (false);
    // Passing true sizes the host around the editor, and the host does not own it.
    host.setContentNonOwned (&window->editor, true);
    window->editor.setSize (800, 981);
    host.setVisible (true);
    ASSERT_GT (host.getHeight(), 981) << "the host window is taller than the editor";

    // Item 8 must store the editor's own 800 by 981, not the host's height, and save the
    // properties exactly once.
    menu().handleTopMenuResult (8);

    EXPECT_EQ (window->editor.defaultWidth, 800);
    EXPECT_EQ (window->editor.defaultHeight, 981);
    EXPECT_EQ (window->editor.propertiesSaved, 1);
    // Detaches the editor before the host is destroyed, because the host does not own it.
    host.clearContentComponent();
}

TEST_F (PanelMenuWindow, FolderManualAndSiteOpenThroughTheSystem)
{
    const auto manual = Zorvan::ProductInfo::userManualsFolder().getChildFile ("PavloreCorvanthil Manual.pdf");
    const auto folder = Zorvan::ProductInfo::presetsFolder().getChildFile ("PavloreCorvanthil");

    struct Case { int id; std::function<void()> prepare; juce::String expected; };
    // Each case creates what its item needs, then expects xdg-open to receive exactly that folder,
    // file or site.
    const Case cases[] {
        { 3, [&] { folder.createDirectory(); }, folder.getFullPathName() },
        { 9, [&] { manual.getParentDirectory().createDirectory(); manual.replaceWithText ("%PDF-1.4"); }, manual.getFullPathName() },
        { 10, [] {}, Zorvan::ProductInfo::makerSiteUrl },
    };
    for (const auto& c : cases)
    {
        // A fresh recorder for each case keeps only that item's call in its log, and its
        // destructor restores PATH.
        RecordingXdgOpen xdgOpen;
        c.prepare();
        menu().handleTopMenuResult (c.id);
        EXPECT_EQ (xdgOpen.waitForCall(), c.expected) << "item " << c.id;
        EXPECT_EQ (openAlert(), nullptr) << "item " << c.id;
    }
}

TEST_F (PanelMenuWindow, AMissingManualIsReportedAndNothingIsStarted)
{
    RecordingXdgOpen xdgOpen;
    // No manual file exists here, so item 9 must raise an alert titled with the product name
    // instead of calling xdg-open.
    menu().handleTopMenuResult (9);

    ASSERT_TRUE (KitTest::pumpUntil ([] { return openAlert() != nullptr; }));
    EXPECT_EQ (openAlert()->getName(), "Pavlore Corvanthil");
    // The 300 ms wait gives a late xdg-open call time to reach the log before the log is checked
    // to be empty.
    KitTest::pumpFor (300);
    EXPECT_EQ (xdgOpen.calls(), "");
}

TEST_F (PanelMenuWindow, SaveAsCreatesThePresetFolderAndOffersItsDialog)
{
    ASSERT_FALSE (presetFolder().exists());
    menu().handleTopMenuResult (2);
    EXPECT_TRUE (presetFolder().isDirectory());
    // The chooser stays open, so the test drives its result directly below.
    ASSERT_NE (menu().getFileChooser(), nullptr);

    // Cancelling (an empty result) changes nothing.
    const auto path = Access::activePresetPath (window->processor);
    // An empty juce::File stands for a cancelled chooser; it must neither save a file nor change
    // the active path.
    menu().saveToChosenFile (juce::File());
    EXPECT_EQ (Access::activePresetPath (window->processor), path);
    EXPECT_EQ (presetFolder().getNumberOfChildFiles (juce::File::findFiles), 0);
}
} // namespace

namespace
{
TEST (PanelMenuLook, SelectorBarLightsByModeAndSelection)
{
    struct Case { int mode; bool highlighted; int selected; bool lit; };
    // Each case is mode, highlighted, selected index and whether the bar is lit: mode 0 lights
    // only when highlighted, mode 1 only with "x2" selected, and mode 2 with "off" selected stays
    // dark even when highlighted.
    const Case cases[] { { 0, false, 0, false }, { 0, true, 0, true }, { 1, false, 0, false },
                         { 1, false, 1, true },  { 2, false, 2, true }, { 2, true, 0, false } };
    for (const auto& c : cases)
    {
        Zorvan::Pavlore::Menu::LookAndFeel look;
        look.mode = c.mode;
        look.highlighted = c.highlighted;
        juce::ComboBox box;
        box.addItemList ({ "off", "x2", "x4" }, 1);
        box.setSelectedItemIndex (c.selected, juce::dontSendNotification);
        box.setSize (60, 30);

        juce::Image image (juce::Image::ARGB, 60, 30, true);
        juce::Graphics g (image);
        look.drawComboBox (g, 60, 30, false, 0, 0, 0, 0, box);

        // Pixel (30, 21) is at mid-width, in the lower part of the 60 by 30 box, where the lit bar
        // is expected to be orange.
        EXPECT_EQ (image.getPixelAt (30, 21) == Zorvan::orangeColour, c.lit)
            << "mode " << c.mode << ", highlighted " << c.highlighted << ", selected " << c.selected;
    }
    EXPECT_EQ (Zorvan::Pavlore::Menu::LookAndFeel::labelForMode (2), "FXQL");
    // An unknown mode such as 7 yields an empty label.
    EXPECT_EQ (Zorvan::Pavlore::Menu::LookAndFeel::labelForMode (7), "");
}
} // namespace
