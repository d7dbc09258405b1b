#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <unordered_map>

/** Constants shared by the processor, the UI kit and the editor.

    Plain values (texts, colours, identifiers, small lists) are ordinary
    constants. Values that need JUCE machinery to build (typefaces, parsed
    paths) are reached through accessors that build them on first use, so no
    JUCE singleton is touched during static initialisation. */
namespace Zorvan
{
//==============================================================================
/** One text per index; adding an index that is already present keeps the
    first text. */
class IndexTextMap
{
public:
    IndexTextMap() = default;
    IndexTextMap (std::initializer_list<std::pair<const int, juce::String>> entries);

    void add (int index, const juce::String& text);
    bool contains (int index) const;
    /** The text of an index, or an empty text for an index that is absent. */
    juce::String operator[] (int index) const;
    int size() const noexcept { return (int) texts.size(); }

private:
    std::unordered_map<int, juce::String> texts;
};

//==============================================================================
/** A named list of choices with its texts by index. */
struct ChoiceList
{
    ChoiceList (const juce::String& listName, const juce::StringArray& choiceTexts);

    IndexTextMap labels;
    juce::StringArray choices;
    juce::String name;
};

//==============================================================================
/** The window-size names with their short codes, largest first. */
struct UiSizeTable
{
    UiSizeTable();

    IndexTextMap names;
    juce::Array<juce::StringArray> sizes;
};

//==============================================================================
/** The framework's loaders of texts, images and typefaces from memory. */
struct ResourceLoaders
{
    juce::String (*textFromUtf8) (const char* data, int numBytes);
    juce::Image (*imageFromMemory) (const void* data, int numBytes);
    juce::Typeface::Ptr (*typefaceFromMemory) (const void* data, size_t numBytes);
};

//==============================================================================
extern const juce::String creditsTitle;
extern const juce::StringArray creditNames;
extern const ResourceLoaders resourceLoaders;

extern const juce::String integerChars;
extern const juce::String signedDecimalChars;
extern const juce::String unsignedDecimalChars;

/** Identifiers of the XML documents, in a fixed order; see XmlId. */
enum class XmlId : int
{
    param = 0, value, id, ui, version, settings, name, headers,
    column, item, data, choices, type, label, numeric, parameters,
    count
};
/** "PARAM", "value", "id", "UI", "VERSION", "SETTINGS", "name", "HEADERS",
    "COLUMN", "ITEM", "DATA", "choices", "type", "label", "numeric", "PARAMETERS". */
extern const std::array<juce::Identifier, (size_t) XmlId::count> xmlIds;
const juce::Identifier& xmlId (XmlId which);

/** Names of the sections of stored documents and of editor panels. */
enum class Section : int
{
    oversampling = 0, scale, page, bypass, miscellaneous, view, top, cabinet, bottom,
    count
};
/** "OVERSAMPLING", "SCALE", "PAGE", "BYPASS", "MISCELLANEOUS", "VIEW", "TOP",
    "CABINET", "BOTTOM". */
extern const std::array<juce::String, (size_t) Section::count> sectionNames;
const juce::String& sectionName (Section which);

extern const juce::Array<float> scaleSteps;

/** Templates of a tool that turns SVG drawings into source text; placeholders
    sit between double percent signs. */
extern const std::array<juce::String, 7> svgCodeTemplates;

extern const juce::Colour greyColour;
extern const juce::Colour greenColour;
extern const juce::Colour yellowColour;
extern const juce::Colour redColour;
extern const juce::Colour roseColour;
extern const juce::Colour skyColour;
extern const juce::Colour brickColour;
extern const juce::Colour orangeColour;
extern const juce::Colour blackColour;
extern const juce::Colour blackBrighterColour;
extern const juce::Colour faintGreyColour;

/** The meter's whole-bar background grey, then the colours of its ten
    segments from left to right. */
extern const juce::Array<juce::Colour> meterColours;

/** The embedded Open Sans typefaces, made once on first use. Debian's font
    package carries no Medium cut and nothing draws with it, so the Medium
    typeface is made from the Regular data. */
juce::Typeface::Ptr openSansMedium();
juce::Typeface::Ptr openSansRegular();
juce::Typeface::Ptr openSansSemiBold();
juce::Typeface::Ptr openSansBold();

extern const juce::Array<juce::Rectangle<int>> topBarBounds;
extern const juce::Array<juce::Rectangle<int>> topBarBoundsWide;

/** The meter drawn in a 60 x 30 space: path 0 is the whole bar, paths 1 to 10
    its segments from left to right. Built on first use. */
const juce::Array<juce::Path>& meterShapes();

extern const IndexTextMap abNames;
extern const ChoiceList oversamplingChoices;
extern const ChoiceList fxQualityChoices;
extern const UiSizeTable uiSizes;
extern const juce::StringArray meterModes;
extern const std::array<juce::String, 5> modeLabels;
extern const juce::StringArray oversamplingLabels;
extern const juce::Array<juce::StringArray> sharedStringArrays;
extern const juce::StringArray panLabels;

/** The preset file extension, without the dot. */
extern const juce::String presetExtension;
} // namespace Zorvan
