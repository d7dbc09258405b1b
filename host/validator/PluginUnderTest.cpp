#include "PluginUnderTest.h"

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
            // the plug-ins that it added to what was known before.
            const auto known = format->searchPathsForPlugins ({}, false, false);
            const auto all = format->searchPathsForPlugins (juce::FileSearchPath (file.getParentDirectory().getFullPathName()), false, false);
            for (const auto& uri : all)
                if (! known.contains (uri))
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
    return true;
}

std::unique_ptr<juce::AudioPluginInstance> PluginUnderTest::create (double sampleRate, int blockSize, juce::String& error)
{
    return formats.createPluginInstance (found, sampleRate, blockSize, error);
}
