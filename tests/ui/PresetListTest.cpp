/*
 * Drives the preset list and the preset menu of a real editor window and checks the combo box
 * text, the processor's active preset path and the bytes on disk. Each test changes parameters,
 * writes or picks files in the user preset folder, then loads through the box or the arrow
 * buttons, or saves through saveToChosenFile, savePresetToFile or handleTopMenuResult. The
 * PresetWindow fixture installs the product look before the window and removes it after. It also
 * wraps the shared steps: choosing a listed file through the box's change callback, answering
 * question boxes with real clicks, and waiting until a saved file matches the live values.
 * Dialogs, alerts and directory scans finish later, so tests pump the message loop until what they
 * wait for appears. One plain test checks which paths PresetFolder::isUserPresetFile accepts.
 */
#include "ui/PanelTestSupport.h"
#include "ui_kit/LookAndFeel.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

using namespace PanelTest;

namespace
{
// Fixture for every TEST_F here; window, from WindowTest, gives access to the processor, the
// preset list, the menu and the editor the tests act on.
class PresetWindow : public WindowTest
{
protected:
    // The editor makes the product's look the default, so the dialogs and
    // question boxes the panels open are made by it.
    void SetUp() override
    {
        // Set before the base SetUp, so whatever it builds already sees this look as the default.
        juce::LookAndFeel::setDefaultLookAndFeel (&look);
        WindowTest::SetUp();
    }

    void TearDown() override
    {
        WindowTest::TearDown();
        // Cleared only after the base TearDown has run, so no component still uses look as its
        // default when the fixture member goes away.
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    }

    // A fixture member, so it outlives every component built between SetUp and TearDown.
    Zorvan::LookAndFeel look;

    PavloreCorvanthilAudioProcessor& processor() { return window->processor; }
    auto& list() { return window->list(); }
    // Dereferences the list's comboBox_ pointer, which these tests expect the list to have built.
    auto& combo() { return *window->list().comboBox_; }

    /** Chooses the listed file with this name as the user would from the
        open list: the box's change callback loads it. */
    void choose (const juce::String& name)
    {
        // Item i of the box is taken to match presetFiles_[i]; the item id checks in the folder
        // order test rely on the same pairing.
        const int index = indexOfName (name);
        // An ASSERT in a void helper ends only this call; the test is marked failed but goes on to
        // its next line.
        ASSERT_GE (index, 0) << name << " is not listed";
        // sendNotificationSync runs the change callback before returning, so the load is done when
        // choose returns. If that item is already selected, the box sends no change and nothing
        // loads.
        combo().setSelectedItemIndex (index, juce::sendNotificationSync);
    }

    int indexOfName (const juce::String& name)
    {
        // Linear scan by name without extension; the first match wins, so with the same name in
        // two folders the one earlier in the walk is chosen.
        for (int i = 0; i < list().presetFiles_.size(); ++i)
            if (list().presetFiles_[i].getFileNameWithoutExtension() == name)
                return i;
        // -1 when no listed file has that name; choose asserts against it, and tests use it to
        // check a name is not listed.
        return -1;
    }

    /** Answers the question box with a real click; its callback has run on
        return (see answerAlert). */
    void answer (const juce::String& buttonText) { ASSERT_TRUE (answerAlert (buttonText)); }

    /** Waits until file holds the page's live values: what a confirmed save
        leaves behind. */
    bool waitForSaveTo (const juce::File& file)
    {
        // Polls until the file parses and isPresetModified reports no difference from the live
        // state; returns pumpUntil's result, which every caller asserts.
        return KitTest::pumpUntil ([&]
        {
            // A missing or half-written file parses to null, and the poll simply tries again.
            const auto written = BoundedXmlParser::parse (file);
            return written != nullptr && ! processor().isPresetModified (written.get());
        });
    }
};

// A bare name gets .pcxq appended, is selected and becomes the active path; the file's layout and
// a reload of its values are then checked.
TEST_F (PresetWindow, SaveAsWithoutExtensionListsTheFileAndLoadsTheSameValuesBack)
{
    auto& p = processor();
    // Three parameters set to known values, so saved holds something the reload below must bring
    // back.
    p.setParameterValue (1, 0.61f);
    p.setParameterValue (7, 0.2f);
    p.setParameterValue (8, 0.35f);
    const auto saved = liveValues (p);

    // The name has no extension; the save must add it, as the next lines check.
    window->menu().saveToChosenFile (presetFolder().getChildFile ("MyTest"));

    const auto file = presetFolder().getChildFile ("MyTest.pcxq");
    ASSERT_TRUE (file.existsAsFile()) << "the preset extension is added to a bare name";
    EXPECT_EQ (combo().getText(), "MyTest");
    EXPECT_EQ (Access::activePresetPath (p), file.getFullPathName());

    // Read back with the framework's own parser to check the stored layout.
    const auto document = juce::XmlDocument::parse (file);
    ASSERT_NE (document, nullptr);
    EXPECT_EQ (document->getTagName(), "zorvanPatch");
    auto* properties = document->getChildByName ("Properties");
    ASSERT_NE (properties, nullptr);
    // deviceProductID must be the first attribute of Properties, not merely present somewhere on
    // it.
    EXPECT_EQ (properties->getAttributeName (0), "deviceProductID");
    EXPECT_EQ (properties->getStringAttribute ("presetVersion"), "1.0");
    // A change to what Properties holds changes this count of 18.
    EXPECT_EQ (properties->getNumChildElements(), 18);

    // All three move to 0.9, and the assert proves the state differs before the reload.
    for (int i : { 1, 7, 8 })
        p.setParameterValue (i, 0.9f);
    ASSERT_NE (liveValues (p), saved);

    // Clears the selection without a callback; with MyTest still selected, choose would send no
    // change and nothing would load.
    combo().setSelectedId (0, juce::dontSendNotification);
    choose ("MyTest");
    const auto loaded = liveValues (p);
    // Every parameter is compared, not only the three edited, each within 1e-5.
    for (size_t i = 0; i < saved.size(); ++i)
        EXPECT_NEAR (loaded[i], saved[i], 1.0e-5f) << "parameter " << i;
    EXPECT_EQ (combo().getText(), "MyTest");
}

// The mark is an asterisk on both the box text and the open list's item. updateModifiedMark is
// called directly so the check needs nothing else to refresh it.
TEST_F (PresetWindow, MovingAKnobMarksTheNameAndMovingItBackClearsTheMark)
{
    auto& p = processor();
    window->menu().saveToChosenFile (presetFolder().getChildFile ("MyTest"));
    const float original = p.getParameterObject (1)->getValue();

    p.setParameterValue (1, original + 0.1f);
    // Raising parameter 1 by 0.1 should make the page differ from the saved file.
    list().updateModifiedMark();
    EXPECT_EQ (combo().getText(), "MyTest*");
    EXPECT_EQ (combo().getItemText (indexOfName ("MyTest")), "MyTest*") << "the open list shows the mark too";

    // Moving back to the exact saved value clears the mark, so it comes from comparing with the
    // file rather than from a flag set by any edit.
    p.setParameterValue (1, original);
    list().updateModifiedMark();
    EXPECT_EQ (combo().getText(), "MyTest");
    EXPECT_EQ (combo().getItemText (indexOfName ("MyTest")), "MyTest");
}

// Menu result 1 is Save Preset; with an active preset of our own it asks before writing over it.
TEST_F (PresetWindow, SavePresetAnsweredNoKeepsTheBytesAndYesRewritesThem)
{
    auto& p = processor();
    window->menu().saveToChosenFile (presetFolder().getChildFile ("MyTest"));
    const auto file = presetFolder().getChildFile ("MyTest.pcxq");
    juce::MemoryBlock before;
    ASSERT_TRUE (file.loadFileAsData (before));

    // An edit, so a YES save must produce different bytes.
    p.setParameterValue (15, 0.05f);

    window->menu().handleTopMenuResult (1);
    // NO must leave every byte of the file unchanged.
    answer ("NO");
    juce::MemoryBlock afterNo;
    file.loadFileAsData (afterNo);
    EXPECT_EQ (afterNo, before);

    window->menu().handleTopMenuResult (1);
    answer ("YES");
    // Waits until the file holds the live values before comparing bytes.
    ASSERT_TRUE (waitForSaveTo (file));
    juce::MemoryBlock afterYes;
    file.loadFileAsData (afterYes);
    EXPECT_NE (afterYes, before);
}

// The processor's starting active path is relative and uses a backslash; saving to it must still
// land under the preset folder on this platform.
TEST_F (PresetWindow, SavePresetWithTheRelativeDefaultPathWritesInsideTheGroupFolder)
{
    auto& p = processor();
    const auto relative = Access::activePresetPath (p);
    // This assert guards the test's premise: without the backslash the separator handling below
    // goes untested.
    ASSERT_TRUE (relative.contains ("\\")) << "the stored default path uses a Windows separator";

    ASSERT_TRUE (window->menu().savePresetToFile (relative));

    // The backslash path becomes a subfolder and a file inside presetFolder().
    EXPECT_TRUE (presetFolder().getChildFile ("C Ionian Major").getChildFile ("C Maj +3rd +1 Oct Up.pcxq").existsAsFile());
    // The stored path keeps its relative form instead of being swapped for the resolved absolute
    // one.
    EXPECT_EQ (Access::activePresetPath (p), relative) << "the page keeps the path as it was";
    EXPECT_EQ (combo().getText(), "C Maj +3rd +1 Oct Up");
}

TEST_F (PresetWindow, AWriteThatFailsIsReportedAndKeepsThePagesPreset)
{
    auto& p = processor();
    const auto before = Access::activePresetPath (p);
    presetFolder().createDirectory();
    // A plain file named blocked stands where the save needs a folder, so writing
    // blocked/Never.pcxq must fail.
    presetFolder().getChildFile ("blocked").replaceWithText ("a file where a folder should be");

    EXPECT_FALSE (window->menu().savePresetToFile ("blocked/Never.pcxq"));

    // A failed write leaves the active path as it was.
    EXPECT_EQ (Access::activePresetPath (p), before);
    // The alert may open after savePresetToFile returns, so it polls for it.
    ASSERT_TRUE (KitTest::pumpUntil ([] { return openAlert() != nullptr; })) << "the user is told";
}

// A presetVersion of 2.0, above the 1.0 that saves write, must still load and show exactly one
// warning.
TEST_F (PresetWindow, ANewerVersionPresetLoadsAndWarnsOnce)
{
    auto& p = processor();
    p.setParameterValue (1, 0.7f);
    const auto values = liveValues (p);
    auto document = p.createStateXml (true);
    document->getChildByName ("Properties")->setAttribute ("presetVersion", "2.0");
    presetFolder().createDirectory();
    document->writeTo (presetFolder().getChildFile ("Future.pcxq"));
    // Changed after the file is written, so the load has to bring parameter 1 back to 0.7.
    p.setParameterValue (1, 0.1f);
    // Rescans so the hand-written file is listed before choose looks for it.
    list().refreshPresetList();

    choose ("Future");
    ASSERT_TRUE (KitTest::pumpUntil ([] { return openAlert() != nullptr; }));
    KitTest::pumpFor (200); // time for a second warning to show, if one came

    // The load happened despite the warning.
    EXPECT_NEAR (liveValues (p)[1], values[1], 1.0e-5f);
    EXPECT_EQ (Access::activePresetPath (p), presetFolder().getChildFile ("Future.pcxq").getFullPathName());
    // Exactly one modal component: the warning, with no second one stacked on it.
    EXPECT_EQ (juce::Component::getNumCurrentlyModalComponents(), 1);
    ASSERT_NE (openAlert(), nullptr);
    // The alert's component name is the file name with its extension.
    EXPECT_EQ (openAlert()->getName(), "Future.pcxq") << "the warning names the file";
}

// Files of another product, cut off, empty, or written to exhaust a reader must each be refused
// without touching the page.
TEST_F (PresetWindow, ARefusedPresetChangesNothingAndKeepsTheName)
{
    auto& p = processor();
    // Makes Mine the active preset, so the name to keep is known.
    window->menu().saveToChosenFile (presetFolder().getChildFile ("Mine"));

    auto foreign = p.createStateXml (true);
    // Well-formed, but with another product's id.
    foreign->getChildByName ("Properties")->setAttribute ("deviceProductID", "com.elsewhere.other");
    foreign->writeTo (presetFolder().getChildFile ("Foreign.pcxq"));
    // Ends in the middle of a tag.
    presetFolder().getChildFile ("Broken.pcxq").replaceWithText ("<zorvanPatch version=\"1.0\"><Prop");
    presetFolder().getChildFile ("Empty.pcxq").replaceWithText ("");
    // Files someone sent that JUCE's own reader would recurse on until the
    // stack ran out, or never return from.
    presetFolder().getChildFile ("Deep.pcxq").replaceWithText ("<zorvanPatch><Properties>" + juce::String::repeatedString ("<a>", 300000));
    // A processing instruction inside Properties.
    presetFolder().getChildFile ("Instruction.pcxq").replaceWithText ("<zorvanPatch><Properties><?x?>t</Properties></zorvanPatch>");
    // A tag that a lenient reader ends at the stray quote, then recurses on.
    presetFolder().getChildFile ("StrayQuote.pcxq").replaceWithText ("<zorvanPatch><a '>" + juce::String::repeatedString ("<b>", 120000));
    // A device would be read until memory runs out.
    ASSERT_TRUE (juce::File ("/dev/zero").createSymbolicLink (presetFolder().getChildFile ("Zero.pcxq"), true));
    // Rescans so every file written above is listed.
    list().refreshPresetList();

    p.setParameterValue (2, 0.9f); // a live edit the refused loads must not touch
    const auto live = liveValues (p);
    const auto path = Access::activePresetPath (p);

    // Each refused file must leave the live values, the active path and the shown name as they
    // were; startsWith allows the modified mark that the edit to parameter 2 may add.
    for (const auto* name : { "Foreign", "Broken", "Empty", "Deep", "Instruction", "StrayQuote", "Zero" })
    {
        choose (name);
        EXPECT_EQ (liveValues (p), live) << name;
        EXPECT_EQ (Access::activePresetPath (p), path) << name;
        EXPECT_TRUE (combo().getText().startsWith ("Mine")) << name << " shows " << combo().getText();
    }

    // A later "Save Preset" therefore still writes our own file.
    EXPECT_TRUE (window->menu().savePresetToFile (Access::activePresetPath (p)));
    // Foreign.pcxq still carries the other product's id, so neither the refused load nor the save
    // touched it.
    EXPECT_EQ (juce::XmlDocument::parse (presetFolder().getChildFile ("Foreign.pcxq"))
                   ->getChildByName ("Properties")->getStringAttribute ("deviceProductID"),
               "com.elsewhere.other");
}

TEST_F (PresetWindow, APresetWhoseFileNameIsNotUtf8LoadsAndKeepsItsFileThroughAProjectSave)
{
    // Such names come with disks and archives made on older systems; the
    // framework decodes them loosely, to values that are no characters (lone
    // surrogates, values past U+10FFFF), and the project saves them so.
    auto& p = processor();
    // The folder as UTF-8 bytes, joined below with the raw name bytes so the system sees those
    // bytes exactly.
    const auto folder = std::string (presetFolder().getFullPathName().toRawUTF8());
    // Builds the String the list is expected to show for a given run of raw name bytes.
    const auto utf8 = [] (const std::string& bytes) { return juce::String (juce::CharPointer_UTF8 (bytes.c_str())); };

    // Source.pcxq is written once here and again after each rename.
    const auto source = writePreset (p, presetFolder().getChildFile ("Source.pcxq"));
    const std::string names[] = { "a\xed\xa0\x80", "b\xed\xb0\x80", "c\xf5\x80\x80\x80" };
    for (const auto& name : names)
    {
        // Named through the system with the bytes as they are, not through a string.
        const auto path = folder + "/" + name + ".pcxq";
        // std::rename takes the raw bytes as the new name; a new Source is then written, so the
        // folder ends with the three odd names plus Source.
        ASSERT_EQ (std::rename (source.getFullPathName().toRawUTF8(), path.c_str()), 0) << path;
        ASSERT_TRUE (writePreset (p, source).existsAsFile());
    }

    for (const auto& name : names)
    {
        // Moved to 0.9 before each load; the check below expects the load to replace it.
        p.setParameterValue (1, 0.9f);
        list().refreshPresetList();
        choose (utf8 (name));

        // The stored path must hold the file name's exact bytes, not a re-encoded form.
        EXPECT_EQ (std::string (Access::activePresetPath (p).toRawUTF8()), folder + "/" + name + ".pcxq");
        EXPECT_NE (p.getParameterObject (1)->getValue(), 0.9f) << "the preset's value came back";
        EXPECT_EQ (combo().getText(), utf8 (name));
    }

    // The project is saved, then opened again: in a fresh instance, and in
    // this one after its page went on to another preset.
    juce::MemoryBlock project;
    // The project state is restored into a fresh processor, whose own state must then match byte
    // for byte, so the odd path survives being stored.
    p.getStateInformation (project);
    PavloreCorvanthilAudioProcessor fresh;
    fresh.setStateInformation (project.getData(), (int) project.getSize());
    juce::MemoryBlock projectAgain;
    fresh.getStateInformation (projectAgain);
    EXPECT_EQ (projectAgain, project);

    // Moves the page to Source first, so the restore has to bring back names[2], the last preset
    // loaded above.
    choose ("Source");
    ASSERT_EQ (combo().getText(), "Source");
    p.setStateInformation (project.getData(), (int) project.getSize());
    const auto path = Access::activePresetPath (p);
    // The restored path is again the exact bytes of the last odd name.
    EXPECT_EQ (std::string (path.toRawUTF8()), folder + "/" + names[2] + ".pcxq");
    list().refreshPresetList();
    EXPECT_EQ (combo().getText(), utf8 (names[2])) << "the list finds the file and shows its name unmarked";
    // Painting the editor while such a name shows must still yield an image.
    EXPECT_FALSE (window->editor.createComponentSnapshot (window->editor.getLocalBounds()).isNull());

    // "Save Preset" writes over that very file, not a new one beside it.
    const auto filesBefore = presetFolder().getNumberOfChildFiles (juce::File::findFiles);
    // An edit, so the save below has new values to write.
    p.setParameterValue (1, 0.25f);
    ASSERT_TRUE (window->menu().savePresetToFile (path));
    // The same count of files: the save reuses the odd name instead of creating a re-encoded file
    // beside it.
    EXPECT_EQ (presetFolder().getNumberOfChildFiles (juce::File::findFiles), filesBefore);
    const auto written = BoundedXmlParser::parse (juce::File (path));
    ASSERT_NE (written, nullptr);
    // Read back with the bounded parser, the file must match the live state.
    EXPECT_FALSE (p.isPresetModified (written.get()));
}

TEST_F (PresetWindow, FoldersComeBeforeFilesInNaturalOrderAndIdentifiersFollowTheWalk)
{
    auto& p = processor();
    for (const auto* path : { "x10.pcxq", "x2.pcxq", "B/b1.pcxq", "a/a2.pcxq", "a/a10.pcxq", "a/deep/d.pcxq",
                              "nested/only/n.pcxq", "ignored.txt" })
        writePreset (p, presetFolder().getChildFile (path));
    // Rescans so the files written above are listed.
    list().refreshPresetList();

    juce::StringArray walk;
    for (const auto& f : list().presetFiles_)
        walk.add (f.getRelativePathFrom (presetFolder()));
    // x2 before x10 and a2 before a10 show numbers compare by value; a before B shows case doesn't
    // decide; a/deep/d before a/a2 shows subfolders first.
    EXPECT_EQ (walk.joinIntoString (","), "a/deep/d.pcxq,a/a2.pcxq,a/a10.pcxq,B/b1.pcxq,nested/only/n.pcxq,x2.pcxq,x10.pcxq");

    juce::StringArray top;
    // Walks only the root menu's top level: folders appear as submenus, files as items with ids.
    for (juce::PopupMenu::MenuItemIterator it (*combo().getRootMenu()); it.next();)
        top.add (it.getItem().subMenu != nullptr ? "[" + it.getItem().text + "]"
                                                 : it.getItem().text + "#" + juce::String (it.getItem().itemID));
    // Ids are walk position plus one: x2 is the sixth of seven files, so 6, and x10 the seventh,
    // so 7.
    EXPECT_EQ (top.joinIntoString (","), "[a],[B],[nested],x2#6,x10#7");

    // Every item id equals its index plus one, which choose and indexOfName rely on.
    for (int i = 0; i < list().presetFiles_.size(); ++i)
        EXPECT_EQ (combo().getItemId (i), i + 1);
}

TEST_F (PresetWindow, ALinkLoopInThePresetFolderIsWalkedOnce)
{
    auto& p = processor();
    writePreset (p, presetFolder().getChildFile ("top.pcxq"));
    writePreset (p, presetFolder().getChildFile ("loop/inner.pcxq"));
    // loop/back leads to the preset folder and loop/again to loop itself, so following links would
    // never end.
    ASSERT_TRUE (presetFolder().createSymbolicLink (presetFolder().getChildFile ("loop/back"), true));
    ASSERT_TRUE (presetFolder().getChildFile ("loop").createSymbolicLink (presetFolder().getChildFile ("loop/again"), true));
    list().refreshPresetList();

    // A press on the box rescans too; it must come back, not recurse.
    ASSERT_TRUE (window->click (combo()));
    // Closes the popup the press opened before reading the list.
    PanelWindow::closeModals();

    juce::StringArray names;
    for (const auto& f : list().presetFiles_)
        names.add (f.getFileName());
    // Sorted because the walk order is not under test here; each of the two files must appear
    // once.
    names.sort (true);
    EXPECT_EQ (names.joinIntoString (","), "inner.pcxq,top.pcxq");
}

TEST_F (PresetWindow, ArrowsStepFromTheActivePresetAndDisableAtTheEnds)
{
    auto& p = processor();
    for (const auto* name : { "p1", "p2", "p3" })
        writePreset (p, presetFolder().getChildFile (juce::String (name) + ".pcxq"));
    // Only the active path decides where the arrows step from; the box is not touched.
    Access::setActivePresetPath (p, "p1.pcxq");
    list().refreshPresetList();

    auto& previous = *list().navButtons_[0];
    auto& next = *list().navButtons_[1];
    // p1 is first in the list, so previous starts disabled and next enabled.
    EXPECT_FALSE (previous.isEnabled());
    EXPECT_TRUE (next.isEnabled());

    // Next, next, previous: p1 to p2, p2 to p3, then back to p2.
    const std::pair<juce::Button*, const char*> steps[] { { &next, "p2" }, { &next, "p3" }, { &previous, "p2" } };
    for (const auto& [button, expected] : steps)
    {
        ASSERT_TRUE (window->click (*button));
        // The result of this wait is not asserted; the checks below report a step that did not
        // happen.
        KitTest::pumpUntil ([&] { return Access::activePresetPath (p).endsWith (juce::String (expected) + ".pcxq"); });
        // resolve turns the relative active path into a file.
        EXPECT_EQ (Access::resolve (Access::activePresetPath (p)).getFileNameWithoutExtension(), expected);
        EXPECT_EQ (combo().getText(), expected);
    }

    // From p2, next loads p3, the last preset, which must then disable next.
    ASSERT_TRUE (window->click (next));
    EXPECT_TRUE (KitTest::pumpUntil ([&] { return ! next.isEnabled(); })) << "at the last preset";
    EXPECT_TRUE (previous.isEnabled());
}

// Each case rebuilds the folder with its file count and sets the buttons for its index. With 3
// files, index 1 enables both and index 2 disables next.
TEST_F (PresetWindow, NextButtonsEnablingFollowsTheItemCount)
{
    struct Case { int files; int index; bool previous; bool next; };
    const Case cases[] { { 0, -1, true, false }, { 1, 0, false, true }, { 3, 0, false, true },
                         { 3, 1, true, true },   { 3, 2, true, false } };
    for (const auto& c : cases)
    {
        // Deletes the folder so each case starts with exactly c.files presets.
        presetFolder().deleteRecursively();
        for (int i = 0; i < c.files; ++i)
            writePreset (processor(), presetFolder().getChildFile ("f" + juce::String (i) + ".pcxq"));
        list().refreshPresetList();
        // Called directly with the case's index instead of loading a preset.
        list().updatePrevNextButtons (c.index);
        EXPECT_EQ (list().navButtons_[0]->isEnabled(), c.previous) << c.files << " files, index " << c.index;
        EXPECT_EQ (list().navButtons_[1]->isEnabled(), c.next) << c.files << " files, index " << c.index;
    }
}

TEST_F (PresetWindow, APathOutsideTheListShowsTheDefaultPresetOrNothing)
{
    auto& p = processor();
    list().showPresetName ("/nowhere/Gone.pcxq");
    EXPECT_EQ (combo().getText(), "");

    writePreset (p, presetFolder().getChildFile ("Init.pcxq"));
    list().refreshPresetList();
    list().showPresetName ("/nowhere/Gone.pcxq");
    EXPECT_EQ (combo().getText(), "Init");
}
} // namespace

namespace
{
// Saves through the real Save As dialog by clicking its name box, typing a name and pressing its
// save button.
TEST_F (PresetWindow, SaveAsThroughTheDialogWritesTheTypedName)
{
    auto& p = processor();
    p.setParameterValue (1, 0.42f);
    // Menu result 2 opens the Save As dialog.
    window->menu().handleTopMenuResult (2);

    juce::FileChooserDialogBox* dialog = nullptr;
    ASSERT_TRUE (KitTest::pumpUntil ([&]
    {
        // The dialog opens from the message loop, so it polls until the dialog is modal and
        // showing.
        dialog = dynamic_cast<juce::FileChooserDialogBox*> (juce::Component::getCurrentlyModalComponent());
        return dialog != nullptr && dialog->isShowing();
    })) << "the save dialog opens";
    // Real key presses go to whichever window has the focus: give it to the
    // dialog rather than wait for the window manager to.
    ASSERT_TRUE (KitTest::giveFocusTo (*dialog));

    // The first showing text editor in the dialog is the file name box.
    auto* nameBox = dynamic_cast<juce::TextEditor*> (KitTest::findComponent (*dialog, [] (juce::Component& c)
    {
        return dynamic_cast<juce::TextEditor*> (&c) != nullptr && c.isShowing();
    }));
    ASSERT_NE (nameBox, nullptr);
    // Typed keys go to the focused component, so it clicks the box and then waits until the box
    // holds focus.
    ASSERT_TRUE (window->click (*nameBox));
    ASSERT_TRUE (KitTest::pumpUntil ([&] { return nameBox->hasKeyboardFocus (true); }));
    // Selected, so the typing replaces any name the dialog proposed.
    nameBox->selectAll();
    // Types MyTest as real key events, 30 ms apart, through an external tool.
    ASSERT_TRUE (KitTest::runXdotool ({ "type", "--delay", "30", "MyTest" }));
    ASSERT_TRUE (KitTest::pumpUntil ([&] { return nameBox->getText() == "MyTest"; })) << nameBox->getText();

    // The button labelled save, in any case.
    auto* saveButton = KitTest::findComponent (*dialog, [] (juce::Component& c)
    {
        auto* b = dynamic_cast<juce::TextButton*> (&c);
        return b != nullptr && b->getButtonText().equalsIgnoreCase ("save");
    });
    ASSERT_NE (saveButton, nullptr);
    ASSERT_TRUE (window->click (*saveButton));

    const auto file = presetFolder().getChildFile ("MyTest.pcxq");
    // The dialog hands the file over later, so it waits for the file to appear.
    ASSERT_TRUE (KitTest::pumpUntil ([&] { return file.existsAsFile(); }));
    EXPECT_EQ (combo().getText(), "MyTest");
    // The written file matches the live state.
    EXPECT_FALSE (p.isPresetModified (juce::XmlDocument::parse (file).get()));
}
} // namespace

namespace
{
// Pressing the box rescans the folder, so files written or deleted since the last refresh appear
// or vanish.
TEST_F (PresetWindow, PressingTheBoxShowsWhatIsOnDiskNow)
{
    writePreset (processor(), presetFolder().getChildFile ("Early.pcxq"));
    list().refreshPresetList();
    writePreset (processor(), presetFolder().getChildFile ("Late.pcxq"));
    presetFolder().getChildFile ("Early.pcxq").deleteFile();
    // Before the press the list still holds the earlier scan, so Late is absent.
    ASSERT_EQ (indexOfName ("Late"), -1);

    ASSERT_TRUE (window->click (combo()));
    PanelWindow::closeModals();

    EXPECT_EQ (indexOfName ("Late"), 0);
    EXPECT_EQ (indexOfName ("Early"), -1);
    // Early is gone, so Late is the only item.
    EXPECT_EQ (combo().getNumItems(), 1);
}
} // namespace

namespace
{
// Waits in this test return as soon as their event arrives; the deadline only
// ends a test that would otherwise hang on a machine under load.
constexpr int dialogDeadlineMs = 30000;

// In the framework's own file browser, picking a listed preset and pressing save asks first;
// Cancel keeps file and dialog, Overwrite saves and makes it the page's preset.
TEST_F (PresetWindow, SaveAsListsExistingPresetsAndOverwritesAPickedOneAfterAsking)
{
    // Keeps the platform's dialog out, so the framework's own browser, whose components the test
    // can reach, opens.
    PanelTest::NoNativeFileDialogs fallbackBrowserOnly;
    ASSERT_FALSE (juce::FileChooser::isPlatformDialogAvailable()) << "the framework's own browser is under test";

    auto& p = processor();
    p.setParameterValue (1, 0.2f);
    const auto existing = writePreset (p, presetFolder().getChildFile ("Existing.pcxq"));
    writePreset (p, presetFolder().getChildFile ("Other.pcxq"));
    juce::MemoryBlock before;
    ASSERT_TRUE (existing.loadFileAsData (before));
    // 0.77 differs from the 0.2 both files were written with, so an overwrite shows in the bytes.
    p.setParameterValue (1, 0.77f);

    window->menu().handleTopMenuResult (2);

    juce::FileChooserDialogBox* dialog = nullptr;
    ASSERT_TRUE (KitTest::pumpUntil ([&]
    {
        dialog = dynamic_cast<juce::FileChooserDialogBox*> (juce::Component::getCurrentlyModalComponent());
        return dialog != nullptr && dialog->isShowing();
    }, dialogDeadlineMs)) << "the save dialog opens";

    // The browser's list of files in the current folder.
    auto* files = dynamic_cast<juce::FileListComponent*> (KitTest::findComponent (*dialog, [] (juce::Component& c)
    {
        return dynamic_cast<juce::FileListComponent*> (&c) != nullptr;
    }));
    ASSERT_NE (files, nullptr);

    // The folder is read on a thread of the browser's own.
    int row = -1;
    ASSERT_TRUE (KitTest::pumpUntil ([&]
    {
        auto& contents = files->directoryContentsList;
        // Rows are read only once loading has finished, so no index comes from a half-filled list.
        for (int i = 0; ! contents.isStillLoading() && i < contents.getNumFiles(); ++i)
            if (contents.getFile (i) == existing)
                row = i;
        return row >= 0;
    }, dialogDeadlineMs)) << "the presets already in the folder are listed";

    // The row's component may appear and show only after the scroll is laid out, so it waits for
    // it.
    files->scrollToEnsureRowIsOnscreen (row);
    juce::Component* rowComponent = nullptr;
    ASSERT_TRUE (KitTest::pumpUntil ([&]
    {
        rowComponent = files->getComponentForRowNumber (row);
        return rowComponent != nullptr && rowComponent->isShowing();
    }, dialogDeadlineMs));

    auto* nameBox = dynamic_cast<juce::TextEditor*> (KitTest::findComponent (*dialog, [] (juce::Component& c)
    {
        return dynamic_cast<juce::TextEditor*> (&c) != nullptr && c.isShowing();
    }));
    ASSERT_NE (nameBox, nullptr);

    // A loaded machine can drop a click that lands while the window is still
    // being mapped, or that the window manager takes to focus the dialog;
    // clicking the same row again changes nothing else. The click's result
    // is therefore not checked: the name in the box below is.
    for (int attempt = 0; attempt < 3 && nameBox->getText() != existing.getFileName(); ++attempt)
    {
        window->click (*rowComponent);
        // Each try waits up to a third of the deadline, so three tries fit within it.
        KitTest::pumpUntil ([&] { return nameBox->getText() == existing.getFileName(); }, dialogDeadlineMs / 3);
    }
    ASSERT_EQ (nameBox->getText(), existing.getFileName()) << "picking the preset puts its name in the box";

    auto* saveButton = KitTest::findComponent (*dialog, [] (juce::Component& c)
    {
        auto* b = dynamic_cast<juce::TextButton*> (&c);
        return b != nullptr && b->getButtonText().equalsIgnoreCase ("save");
    });
    ASSERT_NE (saveButton, nullptr);

    // "Cancel" keeps the file and the dialog.
    ASSERT_TRUE (window->click (*saveButton));
    // Cancel must leave the file's bytes and the dialog both in place.
    ASSERT_TRUE (answerAlert ("Cancel")) << "the overwrite question";
    juce::MemoryBlock afterCancel;
    existing.loadFileAsData (afterCancel);
    EXPECT_EQ (afterCancel, before);
    EXPECT_TRUE (dialog->isCurrentlyModal());

    // "Overwrite" saves over it and makes it the page's preset; the dialog
    // hands the file over from the message loop, after the box has gone.
    ASSERT_TRUE (window->click (*saveButton));
    ASSERT_TRUE (answerAlert ("Overwrite")) << "the overwrite question";
    // The active path changes only once the dialog hands the file over, so it polls.
    ASSERT_TRUE (KitTest::pumpUntil ([&] { return Access::activePresetPath (p) == existing.getFullPathName(); },
                                     dialogDeadlineMs));
    EXPECT_TRUE (waitForSaveTo (existing)) << "the file holds the live values";
    // The box shows the overwritten preset's name without a mark.
    EXPECT_EQ (combo().getText(), "Existing");
}

// A bare name that matches an existing preset once .pcxq is added must ask before overwriting it.
TEST_F (PresetWindow, ANameTypedWithoutExtensionAsksBeforeOverwritingThePresetItNames)
{
    auto& p = processor();
    p.setParameterValue (1, 0.2f);
    const auto existing = writePreset (p, presetFolder().getChildFile ("Existing.pcxq"));
    juce::MemoryBlock before;
    ASSERT_TRUE (existing.loadFileAsData (before));
    p.setParameterValue (1, 0.77f);

    // NO must leave the existing file's bytes unchanged.
    window->menu().saveToChosenFile (presetFolder().getChildFile ("Existing"));
    answer ("NO");
    juce::MemoryBlock afterNo;
    existing.loadFileAsData (afterNo);
    EXPECT_EQ (afterNo, before);

    window->menu().saveToChosenFile (presetFolder().getChildFile ("Existing"));
    answer ("YES");
    // YES writes the live values and makes the file the active preset.
    ASSERT_TRUE (waitForSaveTo (existing));
    EXPECT_EQ (Access::activePresetPath (p), existing.getFullPathName());
}
} // namespace

namespace
{
// A plain test without the window: the folder and outside are built under roots.root, with links
// both ways between them.
TEST (PresetFolder, OnlyAPresetFileInsideTheUserFolderCountsAsOurs)
{
    ScopedProductRoots roots;
    const auto folder = presetFolder();
    const auto outside = roots.root.getChildFile ("elsewhere");
    ASSERT_TRUE (folder.getChildFile ("Group").createDirectory());
    ASSERT_TRUE (outside.createDirectory());
    ASSERT_TRUE (folder.getChildFile ("Mine.pcxq").replaceWithText ("mine"));
    ASSERT_TRUE (outside.getChildFile ("notes.pcxq").replaceWithText ("theirs"));
    // LinkOut, inside the folder, leads to a file outside it.
    ASSERT_TRUE (outside.getChildFile ("notes.pcxq").createSymbolicLink (folder.getChildFile ("LinkOut.pcxq"), true));
    // LinkIn leads to a file inside the folder.
    ASSERT_TRUE (folder.getChildFile ("Mine.pcxq").createSymbolicLink (folder.getChildFile ("LinkIn.pcxq"), true));
    ASSERT_TRUE (folder.getChildFile ("notes.txt").replaceWithText ("notes"));
    // A .pcxq name that leads to a .txt file.
    ASSERT_TRUE (folder.getChildFile ("notes.txt").createSymbolicLink (folder.getChildFile ("LinkToText.pcxq"), true));
    // A folder link inside the folder that leads outside.
    ASSERT_TRUE (outside.createSymbolicLink (folder.getChildFile ("FolderOut"), true));
    // A link to the folder from outside reaches it under another name.
    ASSERT_TRUE (folder.createSymbolicLink (roots.root.getChildFile ("alias"), true));

    // Paths are joined as strings, so .. parts stay unresolved and the check itself must handle
    // them.
    const auto in = [&] (const char* relative) { return folder.getFullPathName() + "/" + relative; };
    struct Case { juce::String path; bool ours; };
    // A path counts when, with .. parts and links resolved, it lies strictly inside the folder and
    // ends in .pcxq in that exact case. The file need not exist, as New.pcxq shows; a link counts
    // only if its target also passes, so LinkToText fails.
    const Case cases[] {
        { in ("Mine.pcxq"), true },
        { in ("New.pcxq"), true },
        { in ("Group/Deeper/New.pcxq"), true },
        { in ("Missing/../Mine.pcxq"), true },
        { in ("Group/../Mine.pcxq"), true },
        { in ("LinkIn.pcxq"), true },
        { roots.root.getChildFile ("alias").getFullPathName() + "/Mine.pcxq", true },
        { in ("../Mine.pcxq"), false },
        { in ("Group/../../PavloreCorvanthil/../notes.pcxq"), false },
        { in ("Missing/../../notes.pcxq"), false },
        { in ("notes.txt"), false },
        { in ("Mine.PCXQ"), false },
        { in ("Mine"), false },
        { in ("LinkOut.pcxq"), false },
        { in ("LinkToText.pcxq"), false },
        { in ("FolderOut/notes.pcxq"), false },
        { folder.getFullPathName(), false },
        { folder.getFullPathName() + "X/Mine.pcxq", false },
        { outside.getChildFile ("notes.pcxq").getFullPathName(), false },
        { "/etc/passwd", false },
    };
    // Each case is reported with its path when it fails.
    for (const auto& c : cases)
        EXPECT_EQ (Zorvan::List::PresetFolder::isUserPresetFile (juce::File (c.path)), c.ours) << c.path;

    // An empty File is not ours.
    EXPECT_FALSE (Zorvan::List::PresetFolder::isUserPresetFile (juce::File()));
    // The default page's path counts even though its subfolder does not exist yet.
    EXPECT_TRUE (Zorvan::List::PresetFolder::isUserPresetFile (Access::resolve ("C Ionian Major\\C Maj +3rd +1 Oct Up.pcxq")))
        << "the default page's path, whose folder does not exist yet";
}

// For each active path, Save Preset either asks and writes over our own preset, or opens the
// dialog without asking.
TEST_F (PresetWindow, SavePresetAsksOnlyForOurOwnPresetAndOtherwiseOpensTheDialog)
{
    PanelTest::NoNativeFileDialogs fallbackBrowserOnly;
    auto& p = processor();
    // Files outside the preset folder that must stay unchanged through every case.
    const auto notes = window->roots.root.getChildFile ("notes.txt");
    ASSERT_TRUE (notes.replaceWithText ("the user's own notes"));
    const auto sibling = presetFolder().getSiblingFile ("Sibling.pcxq");
    presetFolder().createDirectory();
    ASSERT_TRUE (sibling.replaceWithText ("next to the preset folder"));
    const auto mine = writePreset (p, presetFolder().getChildFile ("Mine.pcxq"));

    struct Case { juce::String path; juce::File written; };
    // A written of File() marks cases that must open the dialog, the empty path among them; the
    // others name the file YES must write.
    const Case cases[] {
        { notes.getFullPathName(), {} },
        { "../Sibling.pcxq", {} },
        { "Sub\\..\\..\\Sibling.pcxq", {} },
        { "", {} },
        { mine.getFullPathName(), mine },
        { "Group\\New.pcxq", presetFolder().getChildFile ("Group/New.pcxq") },
    };

    for (const auto& c : cases)
    {
        const auto what = "path \"" + c.path + "\"";
        Access::setActivePresetPath (p, c.path);
        // Flips parameter 3 across 0.5 each round, so there is always an edit to save.
        p.setParameterValue (3, p.getParameterObject (3)->getValue() < 0.5f ? 0.75f : 0.25f);

        window->menu().handleTopMenuResult (1);

        if (c.written == juce::File())
        {
            ASSERT_TRUE (KitTest::pumpUntil ([] { return dynamic_cast<juce::FileChooserDialogBox*> (
                                                             juce::Component::getCurrentlyModalComponent()) != nullptr; }))
                << what << ": the save dialog opens";
            EXPECT_EQ (openAlert(), nullptr) << what << ": no question about overwriting";
            PanelWindow::closeModals();
            // Closing the dialog leaves the active path as it was set.
            EXPECT_EQ (Access::activePresetPath (p), c.path) << what;
        }
        else
        {
            answer ("YES");
            ASSERT_TRUE (waitForSaveTo (c.written)) << what;
        }
    }

    // Neither file outside the folder was written.
    EXPECT_EQ (notes.loadFileAsString(), "the user's own notes");
    EXPECT_EQ (sibling.loadFileAsString(), "next to the preset folder");
}

// The arrows skip files that cannot be loaded and stop where none follow.
TEST_F (PresetWindow, ArrowsStepPastPresetsThatCannotBeLoaded)
{
    auto& p = processor();
    p.setParameterValue (1, 0.11f);
    writePreset (p, presetFolder().getChildFile ("A.pcxq"));
    p.setParameterValue (1, 0.66f);
    const auto m = writePreset (p, presetFolder().getChildFile ("M.pcxq"));
    // Bytes that cannot be read as a preset.
    const char garbage[] = "\x8f\x03\xff garbage \x00\x11";
    presetFolder().getChildFile ("Garbage.pcxq").replaceWithData (garbage, sizeof (garbage) - 1);
    const auto text = m.loadFileAsString();
    // The first half of a valid preset, so it ends mid-document.
    presetFolder().getChildFile ("Truncated.pcxq").replaceWithText (text.substring (0, text.length() / 2));
    list().refreshPresetList();
    // Four presets listed; the .pcxq names alone decide the order.
    ASSERT_EQ (list().presetFiles_.size(), 4);

    // Natural order: A, Garbage, M, Truncated.
    struct Case { const char* from; int button; const char* landsOn; float value; };
    // From A, next skips Garbage and lands on M with 0.66; from M, previous skips Garbage back to
    // A with 0.11.
    const Case cases[] {
        { "A", 1, "M", 0.66f },
        { "M", 0, "A", 0.11f },
        { "M", 1, "M", 0.5f },   // only an unreadable file follows: nothing changes
    };

    for (const auto& c : cases)
    {
        const auto what = juce::String (c.from) + (c.button == 0 ? " previous" : " next");
        choose (c.from);
        p.setParameterValue (1, 0.5f); // a live edit that only a load may replace
        auto& button = *list().navButtons_[c.button];
        ASSERT_TRUE (button.isEnabled()) << what;

        ASSERT_TRUE (window->click (button)) << what;
        // Waits up to a second. In the last case the path keeps ending in M.pcxq, so the wait
        // times out and the checks below confirm nothing moved.
        KitTest::pumpUntil ([&] { return std::abs (p.getParameterObject (1)->getValue() - c.value) < 1.0e-4f
                                         && ! Access::activePresetPath (p).endsWith (juce::String (c.from) + ".pcxq"); }, 1000);

        EXPECT_NEAR (p.getParameterObject (1)->getValue(), c.value, 1.0e-4f) << what;
        EXPECT_EQ (Access::resolve (Access::activePresetPath (p)).getFileNameWithoutExtension(), c.landsOn) << what;
        EXPECT_TRUE (combo().getText().startsWith (c.landsOn)) << what << " shows " << combo().getText();
        // Skipping is silent: no alert opens for the unreadable files.
        EXPECT_EQ (openAlert(), nullptr) << what;
    }
}
} // namespace
