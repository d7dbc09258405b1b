#include "plugin/SharedConstants.h"

#include "BinaryData.h"

namespace Zorvan
{
//==============================================================================
IndexTextMap::IndexTextMap (std::initializer_list<std::pair<const int, juce::String>> entries)
{
    for (const auto& entry : entries)
        add (entry.first, entry.second);
}

void IndexTextMap::add (int index, const juce::String& text)
{
    texts.emplace (index, text);
}

bool IndexTextMap::contains (int index) const
{
    return texts.find (index) != texts.end();
}

juce::String IndexTextMap::operator[] (int index) const
{
    const auto found = texts.find (index);
    return found != texts.end() ? found->second : juce::String();
}

ChoiceList::ChoiceList (const juce::String& listName, const juce::StringArray& choiceTexts)
    : choices (choiceTexts), name (listName)
{
    for (int i = 0; i < choices.size(); ++i)
        labels.add (i, choices[i]);
}

UiSizeTable::UiSizeTable()
{
    static constexpr const char* namesAndCodes[][2] = {
        { "ENORMOUS", "XL" }, { "LARGE", "L" }, { "MEDIUM", "M" }, { "SMALL", "S" }, { "MINI", "XS" }
    };

    for (const auto& pair : namesAndCodes)
        sizes.add (juce::StringArray (pair[0], pair[1]));

    for (int i = 0; i < sizes.size(); ++i)
        names.add (i, sizes.getReference (i)[0]);
}

//==============================================================================
const juce::String creditsTitle ("Developed by :");

const juce::StringArray creditNames {
    "Ilse Marrowgate",   "Tobiah Quenneville", "Rasmi Odunlade",  "Petra Vellacott",
    "Caius Brandvold",   "Noor Haddadin",      "Elspeth Garroway", "Matteo Ruscelli",
    "Wren Aldcroft",     "Sunniva Tefre",      "Dario Klemencic",  "Ottilie Sparrow",
    "Kwame Asantewaa",   "Linnea Ostgaard"
};

const ResourceLoaders resourceLoaders { &juce::String::fromUTF8,
                                        &juce::ImageCache::getFromMemory,
                                        &juce::Typeface::createSystemTypefaceFor };

const juce::String integerChars ("01234567890");
const juce::String signedDecimalChars (integerChars + "-.");
const juce::String unsignedDecimalChars (signedDecimalChars.removeCharacters ("-"));

const std::array<juce::Identifier, (size_t) XmlId::count> xmlIds {
    juce::Identifier ("PARAM"),   juce::Identifier ("value"),    juce::Identifier ("id"),
    juce::Identifier ("UI"),      juce::Identifier ("VERSION"),  juce::Identifier ("SETTINGS"),
    juce::Identifier ("name"),    juce::Identifier ("HEADERS"),  juce::Identifier ("COLUMN"),
    juce::Identifier ("ITEM"),    juce::Identifier ("DATA"),     juce::Identifier ("choices"),
    juce::Identifier ("type"),    juce::Identifier ("label"),    juce::Identifier ("numeric"),
    juce::Identifier ("PARAMETERS")
};

const juce::Identifier& xmlId (XmlId which)
{
    const auto index = juce::jlimit (0, (int) XmlId::count - 1, (int) which);
    return xmlIds[(size_t) index];
}

const std::array<juce::String, (size_t) Section::count> sectionNames {
    "OVERSAMPLING", "SCALE", "PAGE", "BYPASS", "MISCELLANEOUS", "VIEW", "TOP", "CABINET", "BOTTOM"
};

const juce::String& sectionName (Section which)
{
    const auto index = juce::jlimit (0, (int) Section::count - 1, (int) which);
    return sectionNames[(size_t) index];
}

const juce::Array<float> scaleSteps { 0.58f, 0.512f, 0.444f, 0.376f, 0.296f };

const std::array<juce::String, 7> svgCodeTemplates {
    juce::String (
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n"
        "<!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 1.1//EN\" \"http://www.w3.org/Graphics/SVG/1.1/DTD/svg11.dtd\">\n"
        "<svg width=\"300px\" height=\"300px\" version=\"1.1\" xmlns=\"http://www.w3.org/2000/svg\">\n"
        "%%svgString%%\n"
        "</svg>\n"),
    juce::String ("\t\tjuce::DrawableImage::parseSVGPath (%%path%%),"),
    juce::String ("const juce::Array<juce::Path> %%varName%% {\n%%paths%%\n};\n"),
    juce::String ("const juce::Array<juce::Drawable*> imagePointers {\n%%pointers%%\n};\n"),
    juce::String ("R\"ZorvanSVG(%%filtered%%)ZorvanSVG\""),
    juce::String ("juce::DrawableImage::createFromSVG (*juce::parseXML (%%chars%%))"),
    juce::String (
        "// Generated from SVG drawings: do not edit by hand.\n"
        "#pragma once\n\n"
        "namespace %%namespace%%\n{\n"
        "class %%class%% : public juce::DrawableButton\n{\n"
        "public:\n"
        "    %%class%%() : juce::DrawableButton (\"%%class%%\", juce::DrawableButton::%%buttonStyle%%)\n"
        "    {\n%%setImages%%\n    }\n\n"
        "private:\n%%pointers%%\n};\n}\n")
};

const juce::Colour greyColour (0xffa5a4a4);
const juce::Colour greenColour (0xff6fbe44);
const juce::Colour yellowColour (0xfffed402);
const juce::Colour redColour (0xffc72026);
const juce::Colour roseColour (0xffeb364b);
const juce::Colour skyColour (0xff61d0ff);
const juce::Colour brickColour (0xffcf3d28);
const juce::Colour orangeColour (0xffed562b);
const juce::Colour blackColour (0xff000000);
const juce::Colour blackBrighterColour (juce::Colour (0xff000000).brighter (0.1f));
const juce::Colour faintGreyColour (greyColour.withAlpha (0.1f));

const juce::Array<juce::Colour> meterColours {
    greyColour,
    greenColour, greenColour, greenColour, greenColour, greenColour, greenColour,
    yellowColour, yellowColour, yellowColour,
    redColour
};

//==============================================================================
namespace
{
    enum class OpenSansCut { medium = 0, regular, semiBold, bold };

    juce::Typeface::Ptr embeddedTypeface (OpenSansCut cut)
    {
        // Made together on first use; Medium is made from the Regular data
        // (see the header).
        static const std::array<juce::Typeface::Ptr, 4> typefaces = []
        {
            const std::pair<const char*, int> data[] = {
                { BinaryData::OpenSansRegular_ttf, BinaryData::OpenSansRegular_ttfSize },
                { BinaryData::OpenSansRegular_ttf, BinaryData::OpenSansRegular_ttfSize },
                { BinaryData::OpenSansSemibold_ttf, BinaryData::OpenSansSemibold_ttfSize },
                { BinaryData::OpenSansBold_ttf, BinaryData::OpenSansBold_ttfSize },
            };
            std::array<juce::Typeface::Ptr, 4> made;
            for (size_t i = 0; i < made.size(); ++i)
                made[i] = juce::Typeface::createSystemTypefaceFor (data[i].first, (size_t) data[i].second);
            return made;
        }();
        return typefaces[(size_t) cut];
    }
}

juce::Typeface::Ptr openSansMedium()   { return embeddedTypeface (OpenSansCut::medium); }
juce::Typeface::Ptr openSansRegular()  { return embeddedTypeface (OpenSansCut::regular); }
juce::Typeface::Ptr openSansSemiBold() { return embeddedTypeface (OpenSansCut::semiBold); }
juce::Typeface::Ptr openSansBold()     { return embeddedTypeface (OpenSansCut::bold); }

//==============================================================================
const juce::Array<juce::Rectangle<int>> topBarBounds { juce::Rectangle<int> (0, 0, 650, 30), juce::Rectangle<int> (197, 3, 256, 24) };
const juce::Array<juce::Rectangle<int>> topBarBoundsWide { juce::Rectangle<int> (0, 0, 650, 30), juce::Rectangle<int> (130, 3, 390, 24) };

const juce::Array<juce::Path>& meterShapes()
{
    static const juce::Array<juce::Path> shapes = []
    {
        static constexpr const char* segmentPaths[] = {
            "M7.77,23L4,23L7.77,7L11.55,7L7.77,23Z",
            "M12.49,23L8.72,23L12.49,7L16.26,7L12.49,23Z",
            "M17.21,23L13.43,23L17.21,7L20.98,7L17.21,23Z",
            "M21.92,23L18.15,23L21.92,7L25.7,7L21.92,23Z",
            "M26.64,23L22.87,23L26.64,7L30.42,7L26.64,23Z",
            "M31.36,23L27.58,23L31.36,7L35.13,7L31.36,23Z",
            "M36.08,23L32.3,23L36.08,7L39.85,7L36.08,23Z",
            "M40.79,23L37.02,23L40.79,7L44.57,7L40.79,23Z",
            "M45.51,23L41.74,23L45.51,7L49.28,7L45.51,23Z",
            "M50.23,23L46.45,23L50.23,7L54,7L50.23,23Z"
        };
        // The whole bar joins the outlines in the order its drawing was made.
        static constexpr int wholeBarOrder[] = { 1, 9, 2, 4, 6, 8, 10, 3, 5, 7 };

        juce::Array<juce::Path> result;
        juce::String wholeBar;
        for (auto segment : wholeBarOrder)
            wholeBar << segmentPaths[segment - 1];

        result.add (juce::Drawable::parseSVGPath (wholeBar));
        for (auto* data : segmentPaths)
            result.add (juce::Drawable::parseSVGPath (data));
        return result;
    }();
    return shapes;
}

//==============================================================================
const IndexTextMap abNames { { 0, "A" }, { 1, "B" } };
const ChoiceList oversamplingChoices ("OVERSAMPLING", { "OFF", "2x", "4x", "8x" });
const ChoiceList fxQualityChoices ("FX QUALITY", { "1x", "2x", "4x", "8x" });
const UiSizeTable uiSizes;
const juce::StringArray meterModes { "OUT", "CLIP" };
const std::array<juce::String, 5> modeLabels { "OS", "SYNC", "STEREO", "LINK", "PINGPONG" };
const juce::StringArray oversamplingLabels { "OFF", "2x", "4x", "8x" };
const juce::Array<juce::StringArray> sharedStringArrays;
const juce::StringArray panLabels { "L", "R", "CENTER" };

const juce::String presetExtension ("pcxq");
} // namespace Zorvan
