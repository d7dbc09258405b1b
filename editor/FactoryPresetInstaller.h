#pragma once

#include <juce_core/juce_core.h>

/** Installs the shipped presets into the user's preset folder the first time
    an editor opens, so that the preset list has something to show and the
    user can change the copies freely.

    The automatic copy never replaces a file that is already in the user's
    folder: a user who edited a factory preset keeps the edit even when the
    record of the first installation was lost. */
class FactoryPresetInstaller
{
public:
    FactoryPresetInstaller (juce::File shippedSet, juce::File fallbackSet, juce::File userPresetFolder);

    /** Runs the installation and returns the new "copied" record.

        Unless forced, nothing happens once the record says copied. The shipped
        set is copied when it exists; only a complete copy counts. When that
        did not happen, the fallback set is copied into a user folder that does
        not exist yet (or always when forced), without touching the record.
        Only a forced copy replaces files of the same name. */
    bool install (bool force, bool alreadyCopied) const;

    /** Copies the files, then the subfolders, of source into destination,
        creating it with its parents; stops at the first failure. A file that
        already exists in the destination is kept unless replaceExisting is set,
        and a kept file counts as copied. */
    static bool copyFolderContents (const juce::File& source, const juce::File& destination, bool replaceExisting);

private:
    juce::File shipped, fallback, userFolder;
};
