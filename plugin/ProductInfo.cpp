/*
 * Holds the product's fixed text and works out every folder the product uses. Folders come from
 * three roots: user documents, common application data and user application data. getRoots takes
 * these from a process-wide override when one is set and from the system otherwise. Every folder
 * helper calls getRoots on each use, so setting or clearing the override affects the next call.
 * The preset folder, default preset file and settings file are built on top of those helpers.
 */
#include "plugin/ProductInfo.h"

#include <optional>

#ifndef CORVANTHIL_PRODUCT_IDENTIFIER
 // This identifier is used only when the build does not define one. The version has no such
 // fallback.
 #define CORVANTHIL_PRODUCT_IDENTIFIER "com.zorvan.pavlorecorvanthil"
#endif

// The version is the project's, set once in the top CMakeLists.txt; the host,
// the About box, stored documents and the shipped preset set all read it here.
#ifndef CORVANTHIL_VERSION
 #error "CORVANTHIL_VERSION comes from the project version in CMakeLists.txt"
#endif

namespace Zorvan::ProductInfo
{
const juce::String productIdentifier (CORVANTHIL_PRODUCT_IDENTIFIER);
const juce::String productId ("PavloreCorvanthil");
const juce::String makerName ("Zorvan");
const juce::String productVersion (CORVANTHIL_VERSION);
const juce::String manualSuffix (" Manual.pdf");
const juce::String settingsExtension (".settings");
const juce::String wavExtension ("wav");
const juce::String wavPatternPrefix ("*.");
const juce::String wavPattern (wavPatternPrefix + wavExtension);

//==============================================================================
namespace
{
    // An empty optional means that the system locations are used.
    struct RootOverride
    {
        juce::SpinLock lock;
        std::optional<FolderRoots> roots;
    };

    RootOverride& rootOverride()
    {
        // A function-local static is built on first use, so it exists whenever overrideRoots or
        // getRoots runs, even during static initialisation.
        static RootOverride instance;
        return instance;
    }
}

void overrideRoots (const FolderRoots& roots)
{
    auto& state = rootOverride();
    const juce::SpinLock::ScopedLockType sl (state.lock);
    state.roots = roots;
}

void clearRootOverride()
{
    auto& state = rootOverride();
    const juce::SpinLock::ScopedLockType sl (state.lock);
    state.roots.reset();
}

FolderRoots getRoots()
{
    {
        auto& state = rootOverride();
        const juce::SpinLock::ScopedLockType sl (state.lock);
        // A copy is returned while the lock is held. The system lookups below run after the lock
        // is released.
        if (state.roots.has_value())
            return *state.roots;
    }

    return { juce::File::getSpecialLocation (juce::File::userDocumentsDirectory),
             juce::File::getSpecialLocation (juce::File::commonApplicationDataDirectory),
             juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory) };
}

juce::File makerDocumentsFolder()  { return getRoots().userDocuments.getChildFile (makerName); }
juce::File makerSharedFolder()     { return getRoots().commonApplicationData.getChildFile (makerName); }
juce::File appDataFolder()         { return getRoots().userApplicationData.getChildFile (productId); }
// The desktop location bypasses the roots, so an override does not move it.
juce::File desktopFolder()         { return juce::File::getSpecialLocation (juce::File::userDesktopDirectory); }
juce::File librariesFolder()       { return makerSharedFolder().getChildFile ("Libraries"); }
juce::File userManualsFolder()     { return makerSharedFolder().getChildFile ("User Manuals"); }
juce::File defaultPresetsFolder()  { return makerSharedFolder().getChildFile ("Default Presets"); }
juce::File miscFolder()            { return makerSharedFolder().getChildFile ("Misc"); }
juce::File settingsFolder()        { return makerDocumentsFolder().getChildFile ("Settings"); }
juce::File presetsFolder()         { return makerDocumentsFolder().getChildFile ("Presets"); }

//==============================================================================
const juce::String makerSiteUrl ("https://www.zorvan.example");
const juce::String trademarkLine ("Pavlore Corvanthil is a trademark of Zorvan.");
// The year is read once, when this string is constructed at static initialisation.
const juce::String rightsNoticeLine ("All rights reserved. Zorvan "
                                     + juce::String (juce::Time::getCurrentTime().getYear()));
const juce::String fftRealCredit ("Fourier transforms by the FFTReal library.");
const juce::String versionLabel ("Version :");

// Entry 0 is empty. This list has seven entries and formatNames has nine, so the last two names
// have no credit.
const juce::StringArray formatCredits { "",
                                        "VST by Steinberg Media Technologies, GmbH.",
                                        "VST3 by Steinberg Media Technologies, GmbH.",
                                        "AU by Apple Computer, Inc.",
                                        "AUv3 by Apple Computer, Inc.",
                                        "RTAS by Avid Technology, Inc.",
                                        "AAX by Avid Technology, Inc." };

const juce::StringArray formatNames { "", "VST2.4", "VST3", "AU", "AUv3", "RTAS", "AAX", "Standalone", "Unity" };

//==============================================================================
juce::File getPresetFolder (bool keepSpaces)
{
    // The keepSpaces flag only changes a productId containing spaces. productId has none, so both
    // forms name the same folder.
    return presetsFolder().getChildFile (keepSpaces ? productId : productId.removeCharacters (" "));
}

juce::String shippedPresetSetName()
{
    return "Ver." + productVersion;
}

juce::File getDefaultPresetFile (const juce::String& extension, bool keepSpaces)
{
    // The default preset is Init plus the given extension, in the preset folder chosen by
    // keepSpaces.
    return getPresetFolder (keepSpaces).getChildFile ("Init." + extension);
}

void createSettingsFileIfMissing (const juce::ValueTree& tree, juce::File& file)
{
    // The file path is always reported back, even when the file already exists. An existing file
    // is never overwritten.
    file = appDataFolder().getChildFile (productId + settingsExtension);
    if (file.exists())
        return;

    appDataFolder().createDirectory();
    // A tree that yields no XML leaves no file, and a failed write is not reported.
    if (auto xml = tree.createXml())
        xml->writeTo (file);
}
} // namespace Zorvan::ProductInfo
