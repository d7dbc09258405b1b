#pragma once

#include <juce_core/juce_core.h>

/** The editor's own settings file: the window size the user made the default,
    and whether the factory presets were installed. It belongs to the user and
    the machine, not to a host project, and every instance of the plug-in
    shares it.

    Writing is read-merge-write: an instance that opened before another one
    installed the presets still holds "not copied", and must not erase the
    record that the other one stored. */
class PluginPropertiesFile
{
public:
    static constexpr int baseWidth = 530;
    static constexpr int baseHeight = 650;

    struct Values
    {
        int defaultWidth = baseWidth;
        int defaultHeight = baseHeight;
        bool v100Copied = false;
    };

    explicit PluginPropertiesFile (juce::File settingsFile);

    const juce::File& getFile() const noexcept { return file; }

    /** The stored values; defaults for every part that is missing or unreadable.
        The root's name is not checked, so a renamed root still reads. */
    Values load() const;

    /** Writes the given values atomically (temporary file, then replace) and
        returns what now stands in the file: a "copied" record already stored
        by another instance survives a stale "not copied". A failed write
        leaves the old file and returns the merged values all the same. */
    Values save (const Values& values) const;

    static std::unique_ptr<juce::XmlElement> toXml (const Values& values);
    static Values fromXml (const juce::XmlElement& root);

private:
    juce::File file;
};
