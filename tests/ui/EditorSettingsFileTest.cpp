/*
 * Checks the editor's settings file and its first-run preset copy against real files in a scratch
 * folder. PluginPropertiesFile load() turns whatever is on disk into a width, a height and a
 * copied flag, falling back to 530 by 650 and false. save() merges with what another editor stored
 * before it writes. FactoryPresetInstaller install() copies a shipped preset set into the user
 * folder, taking the fallback set only when the version set is missing. It returns false after a
 * fallback copy, a copy of nothing or a failed copy, and true once the version set is in place or
 * already recorded.
 */
#include <gtest/gtest.h>

#include "editor/FactoryPresetInstaller.h"
#include "editor/PluginPropertiesFile.h"
#include "support/UniqueTempFolder.h"

namespace
{
/** A folder of its own under the system's temporary folder, removed afterwards. */
struct ScratchFolder
{
    // createUniqueTempFolder gives each fixture instance a fresh folder, so tests never see each
    // other's files; the destructor removes it with everything written below it.
    juce::File root = createUniqueTempFolder ("corvanthil-editor-settings");
    ~ScratchFolder() { root.deleteRecursively(); }
};

// Parent folders are created first so the text can land at any depth of the scratch tree.
// ASSERT_TRUE inside a void helper ends only this helper on failure; the calling test carries on.
void writeText (const juce::File& file, const juce::String& text)
{
    file.getParentDirectory().createDirectory();
    ASSERT_TRUE (file.replaceWithText (text));
}

class EditorSettingsFileTest : public ::testing::Test
{
protected:
    // Members initialize in declaration order: scratch must come first because settings is built
    // from scratch.root, and propertiesFile from settings.
    ScratchFolder scratch;
    // Neither this file nor its parent folders exist until a save or writeText creates them.
    juce::File settings = scratch.root.getChildFile ("Documents/Zorvan/Settings/PavloreCorvanthil.setting");
    PluginPropertiesFile propertiesFile { settings };
};

TEST_F (EditorSettingsFileTest, MissingFileGivesBaseSizeAndNotCopied)
{
    // No file was written, so load returns the base size of 530 by 650 and a false flag.
    const auto values = propertiesFile.load();
    EXPECT_EQ (values.defaultWidth, 530);
    EXPECT_EQ (values.defaultHeight, 650);
    EXPECT_FALSE (values.v100Copied);
}

TEST_F (EditorSettingsFileTest, SaveWritesTheDocumentAndReadsBack)
{
    // Braced values in order width, height, copied flag, the same fields load() returns.
    propertiesFile.save ({ 750, 919, true });

    auto root = juce::parseXML (settings);
    ASSERT_NE (root, nullptr);
    EXPECT_EQ (root->getTagName(), "zorvanPluginProperty");
    // Exactly two elements: PluginProperties first, holding the size, and PresetProperties second,
    // holding the flag.
    ASSERT_EQ (root->getNumChildElements(), 2);
    EXPECT_EQ (root->getChildElement (0)->getTagName(), "PluginProperties");
    EXPECT_EQ (root->getChildElement (0)->getStringAttribute ("defaultWidth"), "750");
    EXPECT_EQ (root->getChildElement (0)->getStringAttribute ("defaultHeight"), "919");
    EXPECT_EQ (root->getChildElement (1)->getTagName(), "PresetProperties");
    EXPECT_EQ (root->getChildElement (1)->getStringAttribute ("v100Copied"), "true");
    EXPECT_TRUE (settings.loadFileAsString().startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));

    const auto values = propertiesFile.load();
    EXPECT_EQ (values.defaultWidth, 750);
    EXPECT_EQ (values.defaultHeight, 919);
    EXPECT_TRUE (values.v100Copied);
    // Only the settings file itself may sit in its folder after save.
    EXPECT_EQ (settings.getParentDirectory().findChildFiles (juce::File::findFiles, false).size(), 1)
        << "the temporary file of the atomic write must not be left behind";
}

TEST_F (EditorSettingsFileTest, HandWrittenFilesReadAsTheFrameworkReadsAttributes)
{
    struct Case
    {
        const char* text;
        int width, height;
        bool copied;
    };
    // The root tag is ignored ("other", "x"). For the flag, "yes", "  Y" and "1" read true and
    // "no" reads false. Width "abc" gives 0, not the default, while "700px" gives 700 from its
    // leading digits. An element without attributes keeps 530 and 650. Of two PluginProperties
    // elements the first wins (800). Text that is not XML, or is empty, gives all defaults.
    const Case cases[] = {
        { "<other><PluginProperties defaultWidth=\"600\" defaultHeight=\"735\"/></other>", 600, 735, false },
        { "<x><PresetProperties v100Copied=\"yes\"/></x>", 530, 650, true },
        { "<x><PresetProperties v100Copied=\"  Y\"/></x>", 530, 650, true },
        { "<x><PresetProperties v100Copied=\"no\"/></x>", 530, 650, false },
        { "<x><PresetProperties v100Copied=\"1\"/></x>", 530, 650, true },
        { "<x><PluginProperties defaultWidth=\"abc\" defaultHeight=\"700px\"/></x>", 0, 700, false },
        { "<x><PluginProperties/></x>", 530, 650, false },
        { "<x><PluginProperties defaultWidth=\"800\"/><PluginProperties defaultWidth=\"900\"/></x>", 800, 650, false },
        { "not xml at all", 530, 650, false },
        { "", 530, 650, false },
    };

    for (const auto& c : cases)
    {
        writeText (settings, c.text);
        const auto values = propertiesFile.load();
        EXPECT_EQ (values.defaultWidth, c.width) << c.text;
        EXPECT_EQ (values.defaultHeight, c.height) << c.text;
        EXPECT_EQ (values.v100Copied, c.copied) << c.text;
    }
}

TEST_F (EditorSettingsFileTest, FilesTheReaderMustNotTrustReadAsMissing)
{
    // Nested deep enough to overflow the stack of a recursive reader, and a
    // document type that would expand entities: both must give the defaults.
    const juce::String cases[] = {
        juce::String::repeatedString ("<a>", 200000) + "<PluginProperties defaultWidth=\"800\"/>",
        "<!DOCTYPE x [<!ENTITY e \"800\">]><x><PluginProperties defaultWidth=\"&e;\"/></x>",
    };

    // Both documents must give exactly the missing-file values, not the 800 that either one holds.
    for (const auto& text : cases)
    {
        writeText (settings, text);
        const auto values = propertiesFile.load();
        EXPECT_EQ (values.defaultWidth, 530) << text.substring (0, 60);
        EXPECT_EQ (values.defaultHeight, 650);
        EXPECT_FALSE (values.v100Copied);
    }
}

TEST_F (EditorSettingsFileTest, StaleNotCopiedNeverOverwritesAStoredCopiedRecord)
{
    // Two editors open before either installed the presets; the second one
    // installs and records it, the first one closes later with its stale value.
    PluginPropertiesFile other { settings };
    // The other editor records the copy first, with the base size.
    other.save ({ 530, 650, true });

    // save returns the values it wrote after merging with the file: the stored true stays true
    // although false was passed, while the size comes from this call.
    const auto written = propertiesFile.save ({ 1060, 1300, false });

    EXPECT_TRUE (written.v100Copied);
    const auto stored = propertiesFile.load();
    EXPECT_TRUE (stored.v100Copied);
    EXPECT_EQ (stored.defaultWidth, 1060) << "the editor closed last decides the default size";
    EXPECT_EQ (stored.defaultHeight, 1300);
}

TEST_F (EditorSettingsFileTest, UnwritableFolderLeavesNothingAndReportsNothing)
{
    // A plain file named blocker stands where a folder of the settings path must go, so no folder
    // below it can be made.
    writeText (scratch.root.getChildFile ("blocker"), "a file where a folder should be");
    PluginPropertiesFile blocked { scratch.root.getChildFile ("blocker/Settings/PavloreCorvanthil.setting") };

    // save still returns the merged values when nothing could be written; the test expects no file
    // and no report.
    const auto written = blocked.save ({ 750, 919, true });

    EXPECT_TRUE (written.v100Copied);
    EXPECT_FALSE (blocked.getFile().exists());
}

class EditorFirstRunInstallTest : public ::testing::Test
{
protected:
    ScratchFolder scratch;
    // In install(a, b) the tests pass true first to replace same-named files, and true second when
    // a copy is already recorded.
    juce::File shipped = scratch.root.getChildFile ("opt/Zorvan/Default Presets/PavloreCorvanthil/Ver.1.0.0");
    juce::File fallback = scratch.root.getChildFile ("opt/Zorvan/Default Presets/PavloreCorvanthil/All");
    juce::File user = scratch.root.getChildFile ("Documents/Zorvan/Presets/PavloreCorvanthil");
    FactoryPresetInstaller installer { shipped, fallback, user };

    // Files at depths zero, one and two, so a copy must rebuild the group folders as well as the
    // files.
    void shipVersionSet()
    {
        writeText (shipped.getChildFile ("Init.pcxq"), "factory init");
        writeText (shipped.getChildFile ("C Ionian Major/C Maj +3rd +1 Oct Up.pcxq"), "factory major");
        writeText (shipped.getChildFile ("A Aeolian Minor/Deep/A Min -1Oct.pcxq"), "factory minor");
    }

    void shipFallbackSet() { writeText (fallback.getChildFile ("Everything/All.pcxq"), "fallback"); }
};

TEST_F (EditorFirstRunInstallTest, FirstRunCopiesTheVersionSetWithItsGroups)
{
    shipVersionSet();
    shipFallbackSet();

    // Both sets ship; only the version set is copied, and the result is true.
    EXPECT_TRUE (installer.install (false, false));

    EXPECT_EQ (user.getChildFile ("Init.pcxq").loadFileAsString(), "factory init");
    EXPECT_EQ (user.getChildFile ("C Ionian Major/C Maj +3rd +1 Oct Up.pcxq").loadFileAsString(), "factory major");
    EXPECT_EQ (user.getChildFile ("A Aeolian Minor/Deep/A Min -1Oct.pcxq").loadFileAsString(), "factory minor");
    EXPECT_FALSE (user.getChildFile ("Everything").exists()) << "the fallback is only for a missing version set";
}

TEST_F (EditorFirstRunInstallTest, RecordedCopyCopiesNothing)
{
    shipVersionSet();
    // With a copy recorded and no force, nothing is copied and the user folder is not even
    // created, yet the result stays true.
    EXPECT_TRUE (installer.install (false, true));
    EXPECT_FALSE (user.exists());
}

TEST_F (EditorFirstRunInstallTest, FallbackGoesOnlyIntoAMissingUserFolderAndIsNotRecorded)
{
    shipFallbackSet();

    // The fallback fills the missing user folder, but the result is false: a fallback copy is not
    // reported as done.
    EXPECT_FALSE (installer.install (false, false));
    EXPECT_EQ (user.getChildFile ("Everything/All.pcxq").loadFileAsString(), "fallback");

    user.getChildFile ("Everything/All.pcxq").deleteFile();
    // The folder now exists, though empty, and that alone stops a second fallback copy.
    EXPECT_FALSE (installer.install (false, false));
    EXPECT_FALSE (user.getChildFile ("Everything/All.pcxq").exists()) << "the user folder exists now";
}

TEST_F (EditorFirstRunInstallTest, NoShippedSetsAndAnExistingUserFolderCopyNothing)
{
    user.createDirectory();
    EXPECT_FALSE (installer.install (false, false));
    // Nothing is shipped: install returns false and adds nothing to the existing user folder.
    EXPECT_EQ (user.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
}

TEST_F (EditorFirstRunInstallTest, AutomaticCopyKeepsPresetsTheUserEdited)
{
    // The record of an earlier installation was lost (the host ended before
    // the editor closed): the second run must not undo the user's edits.
    shipVersionSet();
    writeText (user.getChildFile ("C Ionian Major/C Maj +3rd +1 Oct Up.pcxq"), "edited by the user");

    // Without force, files already in the user folder are kept and only the missing ones, such as
    // Init, are copied.
    EXPECT_TRUE (installer.install (false, false));

    EXPECT_EQ (user.getChildFile ("C Ionian Major/C Maj +3rd +1 Oct Up.pcxq").loadFileAsString(), "edited by the user");
    EXPECT_EQ (user.getChildFile ("Init.pcxq").loadFileAsString(), "factory init");
}

TEST_F (EditorFirstRunInstallTest, ForcedCopyReplacesSameNamedFiles)
{
    shipVersionSet();
    writeText (user.getChildFile ("Init.pcxq"), "old");

    // A forced copy runs even with a copy recorded, and it replaces "old".
    EXPECT_TRUE (installer.install (true, true));
    EXPECT_EQ (user.getChildFile ("Init.pcxq").loadFileAsString(), "factory init");
}

TEST_F (EditorFirstRunInstallTest, FailedCopyIsNotRecorded)
{
    shipVersionSet();
    // A file standing where the preset group folder must go makes the copy fail.
    writeText (user.getChildFile ("A Aeolian Minor"), "in the way");

    // The copy stops at the blocking file and returns false, without removing the files it copied
    // earlier.
    EXPECT_FALSE (installer.install (false, false));
    EXPECT_EQ (user.getChildFile ("Init.pcxq").loadFileAsString(), "factory init") << "what was copied before the failure stays";
}
} // namespace
