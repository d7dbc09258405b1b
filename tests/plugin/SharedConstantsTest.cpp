/*
 * Checks the shared constant tables against literal expectations: the character sets used for
 * numeric text, the first-wins index-to-text map, the two choice lists, UI size names and codes, a
 * few colours as exact ARGB words, the meter's colour and shape tables, typeface loading, and
 * identifier and section name lookup. Each test reads the constants directly and needs no setup,
 * so the tests can run in any order.
 */
#include "plugin/SharedConstants.h"

#include <gtest/gtest.h>

namespace
{
TEST (SharedConstants, IntegerCharsEndWithASecondZero)
{
    // The digit set has a second '0' after '9', which makes eleven characters; both decimal sets
    // are that same string followed by '-' and '.' or by '.' alone.
    EXPECT_EQ (Zorvan::integerChars.length(), 11);
    EXPECT_EQ (Zorvan::integerChars, "01234567890");
    EXPECT_EQ (Zorvan::signedDecimalChars, "01234567890-.");
    EXPECT_EQ (Zorvan::unsignedDecimalChars, "01234567890.");
}

TEST (SharedConstants, IndexTextMapKeepsTheFirstTextOfAnIndex)
{
    Zorvan::IndexTextMap map;
    // Adding index 3 twice must keep "first" and a size of 1. Reading the absent index 7 must give
    // empty text and must not insert it, because contains (7) stays false afterwards.
    map.add (3, "first");
    map.add (3, "second");
    EXPECT_EQ (map[3], "first");
    EXPECT_EQ (map.size(), 1);
    EXPECT_TRUE (map[7].isEmpty());
    EXPECT_FALSE (map.contains (7));
}

TEST (SharedConstants, ChoiceListsMapEveryIndexToItsText)
{
    struct Case { const Zorvan::ChoiceList* list; const char* name; std::vector<const char*> texts; };
    const Case cases[] = {
        { &Zorvan::oversamplingChoices, "OVERSAMPLING", { "OFF", "2x", "4x", "8x" } },
        { &Zorvan::fxQualityChoices, "FX QUALITY", { "1x", "2x", "4x", "8x" } },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (c.list->name, c.name);
        // ASSERT rather than EXPECT, so a wrong count ends the case before the loop indexes past
        // the end of choices; labels and choices must hold the same texts in the same order.
        ASSERT_EQ (c.list->choices.size(), (int) c.texts.size()) << c.name;
        EXPECT_EQ (c.list->labels.size(), (int) c.texts.size()) << c.name;
        for (int i = 0; i < (int) c.texts.size(); ++i)
        {
            EXPECT_EQ (c.list->labels[i], c.texts[(size_t) i]) << c.name << " " << i;
            EXPECT_EQ (c.list->choices[i], c.texts[(size_t) i]) << c.name << " " << i;
        }
    }
}

TEST (SharedConstants, UiSizesRunFromEnormousToMini)
{
    const char* names[] = { "ENORMOUS", "LARGE", "MEDIUM", "SMALL", "MINI" };
    const char* codes[] = { "XL", "L", "M", "S", "XS" };
    ASSERT_EQ (Zorvan::uiSizes.sizes.size(), 5);
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_EQ (Zorvan::uiSizes.names[i], names[i]);
        // Each size entry is a two-string array of full name and then short code; for example,
        // index 0 must equal {"ENORMOUS", "XL"}.
        EXPECT_EQ (Zorvan::uiSizes.sizes[i], juce::StringArray (names[i], codes[i]));
    }
    EXPECT_EQ (Zorvan::abNames[0], "A");
    EXPECT_EQ (Zorvan::abNames[1], "B");
}

TEST (SharedConstants, DerivedColoursFollowTheFrameworkRules)
{
    // getARGB compares all four channels at once, so any change to alpha or to a colour channel of
    // these derived colours fails here.
    EXPECT_EQ (Zorvan::blackBrighterColour.getARGB(), 0xff171717u);
    EXPECT_EQ (Zorvan::faintGreyColour.getARGB(), 0x1aa5a4a4u);
    EXPECT_EQ (Zorvan::blackColour.getARGB(), 0xff000000u);
}

TEST (SharedConstants, MeterHasBackgroundThenSixGreenThreeYellowOneRed)
{
    ASSERT_EQ (Zorvan::meterColours.size(), 11);
    EXPECT_EQ (Zorvan::meterColours[0], Zorvan::greyColour);
    for (int i = 1; i <= 10; ++i)
    {
        // Segments 1 to 6 expect green, 7 to 9 yellow and 10 red; index 0 is the grey background,
        // which is why the table holds 11 entries.
        const auto expected = i <= 6 ? Zorvan::greenColour : (i <= 9 ? Zorvan::yellowColour : Zorvan::redColour);
        EXPECT_EQ (Zorvan::meterColours[i], expected) << "segment " << i;
    }
}

TEST (SharedConstants, MeterShapesTileTheBarFromLeftToRight)
{
    const auto& shapes = Zorvan::meterShapes();
    ASSERT_EQ (shapes.size(), 11);

    // shapes[0] is the whole bar, spanning x 4 to 54 and y 7 to 23. Each of segments 1 to 10 must
    // be non-empty, lie inside that box and start further right than the segment before it.
    const auto whole = shapes[0].getBounds();
    EXPECT_FLOAT_EQ (whole.getX(), 4.0f);
    EXPECT_FLOAT_EQ (whole.getRight(), 54.0f);
    EXPECT_FLOAT_EQ (whole.getY(), 7.0f);
    EXPECT_FLOAT_EQ (whole.getBottom(), 23.0f);

    for (int i = 1; i <= 10; ++i)
    {
        const auto segment = shapes[i].getBounds();
        EXPECT_FALSE (segment.isEmpty()) << i;
        EXPECT_TRUE (whole.contains (segment)) << i;
        if (i > 1)
        {
            EXPECT_GT (segment.getX(), shapes[i - 1].getBounds().getX()) << i;
        }
        // Every segment is part of the whole bar's outline.
        EXPECT_TRUE (shapes[0].contains (segment.getCentre())) << i;
    }
}

TEST (SharedConstants, TypefacesAreMadeOnceAndMeasureText)
{
    juce::Typeface::Ptr faces[] = { Zorvan::openSansMedium(), Zorvan::openSansRegular(),
                                    Zorvan::openSansSemiBold(), Zorvan::openSansBold() };
    for (auto& face : faces)
    {
        ASSERT_NE (face, nullptr);
        EXPECT_TRUE (face->getName().containsIgnoreCase ("Open Sans")) << face->getName();
        EXPECT_GT (face->getStringWidth ("Corvanthil"), 0.0f);
    }
    // Two calls must return the same pointer, so the typeface is built once and then handed out
    // again.
    EXPECT_EQ (Zorvan::openSansBold().get(), Zorvan::openSansBold().get());
    // Bold glyphs are wider than regular ones: the four are distinct cuts.
    EXPECT_GT (Zorvan::openSansBold()->getStringWidth ("Corvanthil"),
               Zorvan::openSansRegular()->getStringWidth ("Corvanthil"));
}

TEST (SharedConstants, DocumentIdentifiersAndSectionNames)
{
    // The identifier text is the literal tag or attribute name used in documents, and its case
    // differs by name: "value" and "id" are lower case, "PARAMETERS" is upper case.
    EXPECT_EQ (Zorvan::xmlId (Zorvan::XmlId::value).toString(), "value");
    EXPECT_EQ (Zorvan::xmlId (Zorvan::XmlId::id).toString(), "id");
    EXPECT_EQ (Zorvan::xmlId (Zorvan::XmlId::parameters).toString(), "PARAMETERS");
    EXPECT_EQ (Zorvan::sectionName (Zorvan::Section::scale), "SCALE");
    EXPECT_EQ (Zorvan::sectionName (Zorvan::Section::miscellaneous), "MISCELLANEOUS");
    EXPECT_EQ (Zorvan::sectionName (Zorvan::Section::view), "VIEW");
    EXPECT_EQ (Zorvan::sectionName (Zorvan::Section::top), "TOP");
    EXPECT_EQ (Zorvan::presetExtension, "pcxq");
}
} // namespace
