/*
 * Locates the user preset folder and turns its tree into numbered popup-menu items, with a
 * parallel array of files. scanPresetFolder starts a fresh set of canonical folder paths and hands
 * it to scanInto. scanInto recurses depth first and skips any folder already in the set.
 * isUserPresetFile separately decides whether a path, once resolved, lies inside that folder.
 */
#include "PresetFolder.h"

#include "plugin/ProductInfo.h"
#include "plugin/SharedConstants.h"

#include <algorithm>
#include <filesystem>

namespace Zorvan::List
{
namespace
{
    std::vector<juce::File> sortedChildren (const juce::File& folder, int whatToLookFor, const juce::String& pattern)
    {
        // Only direct children are listed, hidden entries are dropped and links are followed.
        auto found = folder.findChildFiles (whatToLookFor | juce::File::ignoreHiddenFiles, false, pattern,
                                            juce::File::FollowSymlinks::yes);
        std::vector<juce::File> children (found.begin(), found.end());
        std::sort (children.begin(), children.end(), PresetFolder::comparePresetFileNames);
        return children;
    }

    std::string canonicalPathOf (const juce::File& folder)
    {
        std::error_code error;
        const auto canonical = std::filesystem::canonical (folder.getFullPathName().toStdString(), error);
        // A path that cannot be resolved, such as a missing folder, is keyed by its own text so it
        // still lands in the visited set.
        return error ? folder.getFullPathName().toStdString() : canonical.string();
    }
} // namespace

juce::File PresetFolder::folder()
{
    return ProductInfo::getPresetFolder (false);
}

juce::String PresetFolder::filePattern()
{
    return "*." + Zorvan::presetExtension;
}

juce::File PresetFolder::defaultPresetFile()
{
    return ProductInfo::getDefaultPresetFile (Zorvan::presetExtension, false);
}

bool PresetFolder::isUserPresetFile (const juce::File& file)
{
    const auto hasPresetExtension = [] (const std::filesystem::path& path)
    {
        return path.extension() == ("." + Zorvan::presetExtension).toStdString();
    };

    // A default-constructed File, or a path without the preset extension, is refused before the
    // disk is touched.
    if (file == juce::File() || ! hasPresetExtension (file.getFullPathName().toStdString()))
        return false;

    // The existing part of each path is resolved as the system would (links
    // followed, ".." taken back), the rest only by its text: a link at any
    // point, the file itself included, is judged by where it leads.
    std::error_code error;
    const auto root = std::filesystem::weakly_canonical (folder().getFullPathName().toStdString(), error);
    if (error)
        return false;
    const auto target = std::filesystem::weakly_canonical (file.getFullPathName().toStdString(), error);
    // Checking the extension again on the resolved path refuses a link that carries the right
    // extension but leads to some other kind of file.
    if (error || ! hasPresetExtension (target))
        return false;

    // Paths are compared component by component: root /p/presets with target /p/presets/a.ext
    // matches, but /p/presets2/a.ext fails on "presets2". The target must also have a component
    // left over, so the folder itself is refused.
    const auto [rootEnd, targetRest] = std::mismatch (root.begin(), root.end(), target.begin(), target.end());
    return rootEnd == root.end() && targetRest != target.end();
}

int PresetFolder::indexOfFile (const juce::Array<juce::File>& files, const juce::File& file)
{
    const auto path = file.getFullPathName();
    for (int i = 0; i < files.size(); ++i)
        if (files.getReference (i).getFullPathName().equalsIgnoreCase (path))
            return i;
    return -1;
}

bool PresetFolder::comparePresetFileNames (const juce::File& a, const juce::File& b)
{
    return a.getFileName().compareNatural (b.getFileName(), false) < 0;
}

juce::PopupMenu& PresetFolder::scanPresetFolder (juce::PopupMenu& menu, const juce::File& folder, int& counter,
                                                 const juce::String& pattern, juce::Array<juce::File>& files,
                                                 bool includeSubFolders)
{
    std::set<std::string> visited;
    scanInto (menu, folder, counter, pattern, files, includeSubFolders, visited);
    return menu;
}

void PresetFolder::scanInto (juce::PopupMenu& menu, const juce::File& folder, int& counter,
                             const juce::String& pattern, juce::Array<juce::File>& files,
                             bool includeSubFolders, std::set<std::string>& visited)
{
    // A folder whose canonical path is already in the set adds nothing to the menu.
    if (! visited.insert (canonicalPathOf (folder)).second)
        return;

    if (includeSubFolders)
    {
        for (const auto& subFolder : sortedChildren (folder, juce::File::findDirectories, "*"))
        {
            // A folder already walked (a link back up the tree, or a second
            // link to the same place) is left out entirely rather than shown
            // as an empty sub-menu.
            if (visited.count (canonicalPathOf (subFolder)) != 0)
                continue;

            juce::PopupMenu subMenu;
            // The child's path is built from the parent's path and its name, so listed files keep
            // paths that run through any link rather than resolved ones.
            scanInto (subMenu, folder.getChildFile (subFolder.getFileName()), counter, pattern, files, true, visited);
            menu.addSubMenu (subFolder.getFileName(), subMenu, true);
        }
    }

    for (const auto& file : sortedChildren (folder, juce::File::findFiles, pattern))
    {
        // Pre-incrementing numbers the first item 1. Files are appended in the same order as the
        // numbers, so with counter starting at 0, item n stands for files[n - 1].
        ++counter;
        menu.addItem (counter, file.getFileNameWithoutExtension(), true, false);
        files.add (file);
    }
}
} // namespace Zorvan::List
