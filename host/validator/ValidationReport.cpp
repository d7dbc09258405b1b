/*
 * Records each check's outcome under one lock, so checks on different threads append whole lines
 * and keep consistent counts. Every failure is counted, but only the first listedPerCheck of a
 * check become lines. text() adds a tally of the rest, and summary() turns the total and the
 * checks not judged into the final verdict.
 */
#include "ValidationReport.h"

void ValidationReport::fail (const juce::String& check, const juce::String& detail)
{
    const juce::ScopedLock scoped (lock);
    ++failures;
    // The per-check count rises even when the line is dropped: with listedPerCheck 10, a check's
    // 11th failure is counted but not listed.
    if (++failuresPerCheck[check] <= listedPerCheck)
        lines.add ("FAIL " + check + ": " + detail);
}

void ValidationReport::note (const juce::String& check, const juce::String& detail)
{
    const juce::ScopedLock scoped (lock);
    lines.add ("  ok " + check + ": " + detail);
}

void ValidationReport::notJudged (const juce::String& check, const juce::String& detail)
{
    const juce::ScopedLock scoped (lock);
    lines.add ("  -- " + check + ": not judged: " + detail);
    // A check reported as not judged several times is named once in the summary.
    checksNotJudged.addIfNotAlreadyThere (check);
}

int ValidationReport::numFailures() const
{
    const juce::ScopedLock scoped (lock);
    return failures;
}

juce::String ValidationReport::text() const
{
    const juce::ScopedLock scoped (lock);
    // A copy, so the overflow tallies go at the end without being stored: a check with 13 failures
    // gets one line saying 3 more.
    auto all = lines;
    for (const auto& [check, count] : failuresPerCheck)
        if (count > listedPerCheck)
            all.add ("FAIL " + check + ": " + juce::String (count - listedPerCheck) + " more failures not listed");
    return all.joinIntoString ("\n");
}

juce::String ValidationReport::summary() const
{
    const juce::ScopedLock scoped (lock);
    const auto notJudgedText = checksNotJudged.isEmpty() ? juce::String()
                                                         : " (not judged: " + checksNotJudged.joinIntoString (", ") + ")";
    if (failures == 0)
        return "PASS" + notJudgedText;
    return "FAIL: " + juce::String (failures) + " failure(s)" + notJudgedText;
}
