/*
 * Checks the ProductInfo helpers inside a ScopedProductRoots sandbox. Each computed folder must
 * sit below roots.root, and the settings file is written on the first call only. The format
 * credits keep fixed slots, and every place that reports the version must agree with the project
 * line of the top CMakeLists.txt.
 */
#include "plugin/ProductInfo.h"
#include "plugin/SharedConstants.h"
#include "ScopedProductRoots.h"

#include <gtest/gtest.h>

#include <regex>

namespace
{
using namespace Zorvan;

TEST (ProductInfo, FoldersHangBelowTheOverriddenRoots)
{
    // While roots lives, user folders resolve under roots.root/Documents/Zorvan and shared ones
    // under roots.root/opt/Zorvan, as the table below expects.
    ScopedProductRoots roots;
    const auto docs = roots.root.getChildFile ("Documents/Zorvan");
    const auto shared = roots.root.getChildFile ("opt/Zorvan");

    const std::pair<juce::File, juce::File> cases[] = {
        { ProductInfo::presetsFolder(), docs.getChildFile ("Presets") },
        { ProductInfo::settingsFolder(), docs.getChildFile ("Settings") },
        { ProductInfo::userManualsFolder(), shared.getChildFile ("User Manuals") },
        { ProductInfo::defaultPresetsFolder(), shared.getChildFile ("Default Presets") },
        { ProductInfo::librariesFolder(), shared.getChildFile ("Libraries") },
        { ProductInfo::miscFolder(), shared.getChildFile ("Misc") },
        { ProductInfo::appDataFolder(), roots.root.getChildFile ("config/PavloreCorvanthil") },
    };
    for (const auto& [actual, expected] : cases)
        EXPECT_EQ (actual.getFullPathName(), expected.getFullPathName());

    // Computing folders creates nothing.
    EXPECT_FALSE (docs.exists());
    EXPECT_FALSE (shared.exists());
}

TEST (ProductInfo, PresetFolderIsTheSameWithOrWithoutSpaces)
{
    ScopedProductRoots roots;
    const auto expected = roots.root.getChildFile ("Documents/Zorvan/Presets/PavloreCorvanthil");
    // The flag does not change the folder: both calls must give
    // Documents/Zorvan/Presets/PavloreCorvanthil under the root.
    EXPECT_EQ (ProductInfo::getPresetFolder (false), expected);
    EXPECT_EQ (ProductInfo::getPresetFolder (true), expected);
    // The default preset is Init plus presetExtension inside that same folder, which must come to
    // Init.pcxq.
    EXPECT_EQ (ProductInfo::getDefaultPresetFile (presetExtension, false), expected.getChildFile ("Init.pcxq"));
}

TEST (ProductInfo, SettingsFileIsWrittenOnceAndNeverOverwritten)
{
    ScopedProductRoots roots;
    juce::ValueTree first ("SETTINGS");
    first.setProperty ("size", 2, nullptr);

    juce::File file;
    // The path comes back through the out argument, and the written text must carry the tree's
    // property as size="2".
    ProductInfo::createSettingsFileIfMissing (first, file);
    EXPECT_EQ (file, roots.root.getChildFile ("config/PavloreCorvanthil/PavloreCorvanthil.settings"));
    ASSERT_TRUE (file.existsAsFile());
    const auto written = file.loadFileAsString();
    EXPECT_TRUE (written.contains ("size=\"2\"")) << written;

    juce::ValueTree second ("SETTINGS");
    second.setProperty ("size", 4, nullptr);
    juce::File again;
    // The file already exists, so this call must only report the same path and leave the text from
    // the first tree, with size 2, in place.
    ProductInfo::createSettingsFileIfMissing (second, again);
    EXPECT_EQ (again, file);
    EXPECT_EQ (file.loadFileAsString(), written);
}

TEST (ProductInfo, FormatCreditsKeepTheirFixedOrder)
{
    // Only slots 0, 1, 3 and 6 are pinned here, and slot 0 must stay empty.
    ASSERT_EQ (ProductInfo::formatCredits.size(), 7);
    EXPECT_TRUE (ProductInfo::formatCredits[0].isEmpty());
    EXPECT_EQ (ProductInfo::formatCredits[1], "VST by Steinberg Media Technologies, GmbH.");
    EXPECT_EQ (ProductInfo::formatCredits[3], "AU by Apple Computer, Inc.");
    EXPECT_EQ (ProductInfo::formatCredits[6], "AAX by Avid Technology, Inc.");
    // The notice must end with the year in which the test runs.
    EXPECT_TRUE (ProductInfo::rightsNoticeLine.endsWith (juce::String (juce::Time::getCurrentTime().getYear())));
}

// The version is written once, in the project line of the top CMakeLists.txt;
// read it from there, so a version bump that misses a place fails here.
TEST (ProductInfo, VersionIsTheProjectVersionEverywhere)
{
    const auto cmakeText = juce::File (CORVANTHIL_SOURCE_DIR).getChildFile ("CMakeLists.txt").loadFileAsString().toStdString();
    std::smatch match;
    // Captures the dotted number after VERSION, so "project (Name VERSION 1.2.3" yields 1.2.3; the
    // test stops here if no such line is found.
    ASSERT_TRUE (std::regex_search (cmakeText, match, std::regex (R"(project\s*\(\s*\w+\s+VERSION\s+([0-9.]+))")));
    const juce::String projectVersion (match[1].str());

    EXPECT_EQ (ProductInfo::productVersion, projectVersion);
    EXPECT_EQ (juce::String (JucePlugin_VersionString), projectVersion) << "the version the host is told";
    // The shipped preset set is named after the version, for example Ver.1.2.3.
    EXPECT_EQ (ProductInfo::shippedPresetSetName(), "Ver." + projectVersion);
}
} // namespace
