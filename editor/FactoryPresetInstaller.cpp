/*
 * Installs a set of factory presets into the user's preset folder by copying a folder tree, and
 * reports whether the install can be recorded as done. install decides from the force flag and the
 * stored record whether to copy and which set to use; copyFolderContents does the recursive copy,
 * files before subfolders.
 */
#include "editor/FactoryPresetInstaller.h"

FactoryPresetInstaller::FactoryPresetInstaller (juce::File shippedSet, juce::File fallbackSet, juce::File userPresetFolder)
    : shipped (std::move (shippedSet)), fallback (std::move (fallbackSet)), userFolder (std::move (userPresetFolder))
{
}

bool FactoryPresetInstaller::install (bool force, bool alreadyCopied) const
{
    // A forced run ignores the record, so it always copies again.
    auto copied = force ? false : alreadyCopied;

    if (copied)
        return true;

    if (shipped.isDirectory())
        copied = copyFolderContents (shipped, userFolder, force);

    // Example: not forced, shipped set missing, user folder missing: the fallback is copied, yet
    // the result stays false.
    if (! copied && (force || ! userFolder.isDirectory()) && fallback.isDirectory())
        copyFolderContents (fallback, userFolder, force);

    return copied;
}

bool FactoryPresetInstaller::copyFolderContents (const juce::File& source, const juce::File& destination, bool replaceExisting)
{
    if (! destination.createDirectory())
        return false;

    for (const auto& file : source.findChildFiles (juce::File::findFiles, false))
    {
        const auto target = destination.getChildFile (file.getFileName());

        if (target.exists() && ! replaceExisting)
            continue;

        if (! file.copyFileTo (target))
            return false;
    }

    for (const auto& folder : source.findChildFiles (juce::File::findDirectories, false))
        if (! copyFolderContents (folder, destination.getChildFile (folder.getFileName()), replaceExisting))
            return false;

    return true;
}
