#pragma once

#include <juce_core/juce_core.h>
#include <juce_data_structures/juce_data_structures.h>

/** The product's identity texts, its folders on the user's machine, and the
    texts of the About box.

    The folders hang below three roots: the user's documents folder, the
    machine-wide application data folder and the user's application data
    folder. Tests point the roots at a temporary folder with overrideRoots, so
    nothing they do reaches the real home folder or /opt. */
namespace Zorvan::ProductInfo
{
//==============================================================================
/** The product's reverse-domain identifier: it identifies the plug-in to the
    host and marks every stored document. */
extern const juce::String productIdentifier;
extern const juce::String productId;
extern const juce::String makerName;
extern const juce::String productVersion;
extern const juce::String manualSuffix;
extern const juce::String settingsExtension;
extern const juce::String wavExtension;
extern const juce::String wavPatternPrefix;
extern const juce::String wavPattern;

//==============================================================================
/** The three roots every product folder hangs below. */
struct FolderRoots
{
    juce::File userDocuments;
    juce::File commonApplicationData;
    juce::File userApplicationData;
};

/** Points every folder below at these roots until clearRootOverride. */
void overrideRoots (const FolderRoots& roots);
void clearRootOverride();
/** The roots in use: the override, or the platform's special locations. */
FolderRoots getRoots();

juce::File makerDocumentsFolder();
juce::File makerSharedFolder();
juce::File appDataFolder();
juce::File desktopFolder();
juce::File librariesFolder();
juce::File userManualsFolder();
juce::File defaultPresetsFolder();
juce::File miscFolder();
juce::File settingsFolder();
juce::File presetsFolder();

//==============================================================================
extern const juce::String makerSiteUrl;
extern const juce::String trademarkLine;
/** Ends with the year the module was loaded in. */
extern const juce::String rightsNoticeLine;
extern const juce::String fftRealCredit;
extern const juce::String versionLabel;

/** Credits of the plug-in formats, indexed 0 to 6 as the format list of the
    format's original wrapper order (none, VST, VST3, AU, AUv3, RTAS, AAX);
    not by juce::AudioProcessor::WrapperType, whose numbering differs. */
extern const juce::StringArray formatCredits;
extern const juce::StringArray formatNames;

//==============================================================================
/** presetsFolder / productId; spaces are taken out of productId unless
    keepSpaces is set. */
juce::File getPresetFolder (bool keepSpaces);

/** "Ver." followed by productVersion: the folder of the shipped preset set
    made for this version, beside the "All" set. */
juce::String versionPresetSetName();

/** The "Init" preset inside getPresetFolder (keepSpaces). */
juce::File getDefaultPresetFile (const juce::String& extension, bool keepSpaces);

/** Sets file to appDataFolder / (productId + settingsExtension) and, if no
    such file exists, writes the tree there as XML. An existing file is left
    untouched; a failure to write is not reported. */
void createSettingsFileIfMissing (const juce::ValueTree& tree, juce::File& file);
} // namespace Zorvan::ProductInfo
