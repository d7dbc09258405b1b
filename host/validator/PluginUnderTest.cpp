#include "PluginUnderTest.h"

#include "LoadedPluginBinaries.h"

#include <cstdlib>

namespace
{
    /** The file with every link in its path resolved, so two paths to one file compare equal. */
    juce::File canonical (const juce::File& file)
    {
        char* resolved = realpath (file.getFullPathName().toRawUTF8(), nullptr);
        if (resolved == nullptr)
            return file;
        const juce::File result (juce::String::fromUTF8 (resolved));
        free (resolved);
        return result;
    }
}

PluginUnderTest::PluginUnderTest()
{
    formats.addFormat (new juce::VST3PluginFormat());
    formats.addFormat (new juce::LV2PluginFormat());
}

bool PluginUnderTest::find (const juce::String& pluginFile, juce::String& error)
{
    juce::OwnedArray<juce::PluginDescription> descriptions;
    const juce::File file (juce::File::getCurrentWorkingDirectory().getChildFile (pluginFile));

    for (auto* format : formats.getFormats())
    {
        const bool isLv2 = format->getName() == "LV2";
        if (isLv2 && file.isDirectory() && file.hasFileExtension ("lv2"))
        {
            // LV2 plug-ins are known by URI: load the bundle's folder and take
            // the plug-ins that its manifest names. A bundle where hosts look
            // by default (a package installs one under /usr/lib/lv2) was known
            // before; one elsewhere adds its plug-ins to what was known.
            const auto known = format->searchPathsForPlugins ({}, false, false);
            const auto all = format->searchPathsForPlugins (juce::FileSearchPath (file.getParentDirectory().getFullPathName()), false, false);
            const auto manifest = file.getChildFile ("manifest.ttl").loadFileAsString();
            juce::StringArray named, added;
            for (const auto& uri : all)
            {
                if (manifest.contains ("<" + uri + ">"))
                    named.add (uri);
                else if (! known.contains (uri))
                    added.add (uri);
            }
            for (const auto& uri : named.isEmpty() ? added : named)
                format->findAllTypesForFile (descriptions, uri);
        }
        else if (! isLv2 && file.hasFileExtension ("vst3"))
        {
            format->findAllTypesForFile (descriptions, file.getFullPathName());
        }
        else if (isLv2 && ! file.exists() && format->fileMightContainThisPluginType (pluginFile))
        {
            format->findAllTypesForFile (descriptions, pluginFile);
        }
    }

    if (descriptions.isEmpty())
    {
        error = "no VST3 or LV2 plug-in found in " + pluginFile;
        return false;
    }
    if (descriptions.size() > 1)
    {
        error = pluginFile + " holds " + juce::String (descriptions.size()) + " plug-ins, expected one";
        return false;
    }
    found = *descriptions[0];
    return ! file.isDirectory() || isLoadedFrom (file, error);
}

bool PluginUnderTest::isLoadedFrom (const juce::File& bundle, juce::String& error)
{
    // An LV2 plug-in is loaded by URI, from the first bundle on the host's
    // path that has it (~/.lv2 before /usr/lib/lv2): another copy of the same
    // plug-in would be checked in place of the one asked for.
    juce::String creationError;
    auto instance = create (44100.0, 512, creationError);
    if (instance == nullptr)
        return true; // every check then fails, saying why

    const auto binaries = LoadedPluginBinaries::all();
    const auto wanted = canonical (bundle);
    for (const auto& binary : binaries)
        if (canonical (juce::File (binary)).isAChildOf (wanted))
            return true;
    error = "the host loaded " + found.name + " from " + binaries.joinIntoString (", ") + ", not from "
          + bundle.getFullPathName() + ": another copy of the same plug-in lies where hosts look first";
    return false;
}

std::unique_ptr<juce::AudioPluginInstance> PluginUnderTest::create (double sampleRate, int blockSize, juce::String& error)
{
    return formats.createPluginInstance (found, sampleRate, blockSize, error);
}
