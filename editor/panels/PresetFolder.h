#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <set>
#include <string>

namespace Zorvan::List
{
/** The user preset folder as the preset list sees it: where a stored preset
    path points, and the walk that turns the folder tree into menu items. */
class PresetFolder
{
public:
    /** The user preset folder. */
    static juce::File folder();

    /** "*." followed by the preset extension. */
    static juce::String filePattern();

    /** The preset shown when the active page's preset is not in the list. */
    static juce::File defaultPresetFile();

    /** Whether file may be written over as a preset of the user's own: it
        carries the preset extension and, once links and ".." are resolved,
        lies inside the user preset folder. */
    static bool isUserPresetFile (const juce::File& file);

    /** The first index of file in files, comparing paths ignoring case; -1
        when it is not there. */
    static int indexOfFile (const juce::Array<juce::File>& files, const juce::File& file);

    /** True when a comes before b: file names in natural order, ignoring
        case, so "x2" sorts before "x10". */
    static bool comparePresetFileNames (const juce::File& a, const juce::File& b);

    /** Adds to menu, depth first, one sub-menu per sub-folder (when
        includeSubFolders is set) and then one item per preset file of the
        folder, numbering the items from counter + 1 and appending each file
        to files. A folder reached again through a symbolic link is skipped,
        so a link loop cannot recurse without end. */
    static juce::PopupMenu& scanPresetFolder (juce::PopupMenu& menu, const juce::File& folder, int& counter,
                                              const juce::String& pattern, juce::Array<juce::File>& files,
                                              bool includeSubFolders);

private:
    static void scanInto (juce::PopupMenu& menu, const juce::File& folder, int& counter,
                          const juce::String& pattern, juce::Array<juce::File>& files,
                          bool includeSubFolders, std::set<std::string>& visited);
};
} // namespace Zorvan::List
