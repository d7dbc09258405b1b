#include "editor/PluginPropertiesFile.h"

#include "plugin/BoundedXmlParser.h"

namespace
{
const juce::Identifier rootTag { "zorvanPluginProperty" };
const juce::Identifier pluginPropertiesTag { "PluginProperties" };
const juce::Identifier presetPropertiesTag { "PresetProperties" };
const juce::Identifier defaultWidthAttribute { "defaultWidth" };
const juce::Identifier defaultHeightAttribute { "defaultHeight" };
const juce::Identifier v100CopiedAttribute { "v100Copied" };
}

PluginPropertiesFile::PluginPropertiesFile (juce::File settingsFile)
    : file (std::move (settingsFile))
{
}

PluginPropertiesFile::Values PluginPropertiesFile::fromXml (const juce::XmlElement& root)
{
    Values values;

    if (auto* plugin = root.getChildByName (pluginPropertiesTag))
    {
        // A text without a leading number reads as 0; the editor's size limits
        // and fixed aspect ratio correct such a size when it opens.
        values.defaultWidth = plugin->getIntAttribute (defaultWidthAttribute, baseWidth);
        values.defaultHeight = plugin->getIntAttribute (defaultHeightAttribute, baseHeight);
    }

    if (auto* preset = root.getChildByName (presetPropertiesTag))
        values.v100Copied = preset->getBoolAttribute (v100CopiedAttribute, false);

    return values;
}

std::unique_ptr<juce::XmlElement> PluginPropertiesFile::toXml (const Values& values)
{
    auto root = std::make_unique<juce::XmlElement> (rootTag);

    auto* plugin = root->createNewChildElement (pluginPropertiesTag.toString());
    plugin->setAttribute (defaultWidthAttribute, values.defaultWidth);
    plugin->setAttribute (defaultHeightAttribute, values.defaultHeight);

    auto* preset = root->createNewChildElement (presetPropertiesTag.toString());
    preset->setAttribute (v100CopiedAttribute, values.v100Copied ? "true" : "false");

    return root;
}

PluginPropertiesFile::Values PluginPropertiesFile::load() const
{
    if (! file.existsAsFile())
        return {};

    // The file sits on the user's disk where anything may have written it or
    // put a device in its place: the bounded reader refuses what is not a
    // small regular file holding a well-formed document.
    if (auto root = BoundedXmlParser::parse (file))
        return fromXml (*root);

    return {};
}

PluginPropertiesFile::Values PluginPropertiesFile::save (const Values& values) const
{
    auto merged = values;
    merged.v100Copied = values.v100Copied || load().v100Copied;

    if (! file.getParentDirectory().createDirectory())
        return merged;

    juce::TemporaryFile temporary (file);

    if (toXml (merged)->writeTo (temporary.getFile()))
        temporary.overwriteTargetFileWithTemporary();

    return merged;
}
