// The scrambled text: which characters dissolve and appear on which tick, the
// fade, the order of the lines, and short or vanishing lines that must never
// be read or written outside their texts.

#include "ui_kit/Animation/ScrambledString.h"

#include <gtest/gtest.h>

#include <cmath>

using Zorvan::Animation::ScrambledString;

namespace
{
/** '*' stands for any capital letter written by the scramble. */
bool matchesPattern (const juce::String& shown, const juce::String& pattern)
{
    if (shown.length() != pattern.length())
        return false;

    for (int i = 0; i < shown.length(); ++i)
    {
        if (pattern[i] == '*')
        {
            if (! juce::CharacterFunctions::isUpperCase (shown[i]))
                return false;
        }
        else if (pattern[i] != shown[i])
        {
            return false;
        }
    }
    return true;
}

float expectedOpacity (int tick, int scrambleEnd)
{
    return juce::jlimit (0.444f, 1.0f, 1.0f - 0.556f * std::pow ((float) tick / (float) scrambleEnd, 1.618034f));
}
} // namespace

TEST (AnimationScrambledString, DissolvesFromTheEndThenWritesTheNextLineFromTheStart)
{
    // Lower-case lines, so every capital is the scramble's.
    const juce::StringArray lines { "hello", "abcd" };
    ScrambledString text (lines);

    struct Step { int tick; const char* shown; int scrambleEnd; };
    const Step firstCycle[] = {
        { 0, "abc*", 4 },     // starts with the last line of the list
        { 1, "ab**", 4 },
        { 2, "a***", 4 },
        { 3, "****", 4 },     // then padded to the next line's length
        { 4, "****", 0 },
        { 5, "h***", 0 },
        { 6, "he**", 0 },
        { 7, "hel*", 0 },
        { 8, "hell", 0 },
        { 9, "hello", 0 },
        { 10, "hello", 0 },
        { 143, "hello", 0 },
    };

    int tick = 0;
    for (const auto& step : firstCycle)
    {
        while (tick <= step.tick)
        {
            text.advance();
            ++tick;
        }
        SCOPED_TRACE ("tick " + juce::String (step.tick));
        EXPECT_TRUE (matchesPattern (text.getShownText(), step.shown)) << text.getShownText();
        if (step.scrambleEnd > 0)
            EXPECT_NEAR (text.getOpacity(), expectedOpacity (step.tick, step.scrambleEnd), 1.0e-6f);
        else
            EXPECT_EQ (text.getOpacity(), 1.0f);
    }
    EXPECT_NEAR (expectedOpacity (3, 4), 0.65f, 0.01f);

    // Second cycle: back to the four-letter line, which has one letter fewer,
    // so its scramble runs three ticks and its reveal ticks 4 to 7.
    const Step secondCycle[] = {
        { 0, "hell*", 0 },
        { 2, "he**", 0 },     // cut to the next line's length
        { 3, "he**", 0 },
        { 4, "ae**", 0 },     // letters the short scramble never reached stay
        { 7, "abcd", 0 },
    };
    for (const auto& step : secondCycle)
    {
        while (tick <= ScrambledString::cycleLength + step.tick)
        {
            text.advance();
            ++tick;
        }
        SCOPED_TRACE ("second cycle tick " + juce::String (step.tick));
        EXPECT_TRUE (matchesPattern (text.getShownText(), step.shown)) << text.getShownText();
    }
}

TEST (AnimationScrambledString, AGivenTickAlwaysWritesTheSameLetter)
{
    const juce::StringArray lines { "xy", "pqrstuvw" };
    ScrambledString first (lines), second (lines);

    for (int tick = 0; tick < 3 * ScrambledString::cycleLength; ++tick)
    {
        first.advance();
        second.advance();
        ASSERT_EQ (first.getShownText(), second.getShownText()) << "tick " << tick;
    }
}

TEST (AnimationScrambledString, ShortEmptyAndVanishingLinesStayInsideTheirTexts)
{
    struct Case { const char* name; juce::StringArray lines; juce::StringArray finalShown; };
    const Case cases[] = {
        // An empty next line never advances: the current line stays.
        { "empty next", { "", "abc" }, { "abc" } },
        // A one-character next line is written in without a scramble phase.
        { "one-character next", { "z", "abcdef" }, { "z", "abcdef" } },
        // An empty current line has nothing to dissolve; the next one is
        // written in, and then the empty line stops the rotation.
        { "empty current", { "abc", "" }, { "abc" } },
        { "single one-character line", { "q" }, { "q" } },
        { "no lines", {}, { "" } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ScrambledString text (c.lines);
        for (int tick = 0; tick < 5 * ScrambledString::cycleLength; ++tick)
        {
            text.advance();
            ASSERT_LE (text.getShownText().length(), 6);
        }
        EXPECT_TRUE (c.finalShown.contains (text.getShownText())) << text.getShownText();
    }
}

TEST (AnimationScrambledString, ListEmptiedMidCycleKeepsRunning)
{
    juce::StringArray lines { "alpha", "beta", "gamma" };
    ScrambledString text (lines);

    for (int tick = 0; tick < 2; ++tick)
        text.advance();

    lines.clear();
    for (int tick = 0; tick < 3 * ScrambledString::cycleLength; ++tick)
        text.advance();

    EXPECT_EQ (text.getCurrentIndex(), 0);
    EXPECT_EQ (text.getShownText(), juce::String());

    lines.add ("back");
    lines.add ("again");
    // Up to the end of a cycle, where a whole line shows.
    for (int tick = 0; tick < 2 * ScrambledString::cycleLength - 2; ++tick)
        text.advance();
    EXPECT_TRUE (juce::StringArray ({ "back", "again" }).contains (text.getShownText())) << text.getShownText();
}
