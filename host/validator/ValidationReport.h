#pragma once

#include <juce_core/juce_core.h>

/** Collects what each check found. A failure names the check and what broke
    it (the parameter, the rate or the block size), so a red test says where
    to look without a debugger. Thread-safe: checks report from the threads
    they run. */
class ValidationReport
{
public:
    void fail (const juce::String& check, const juce::String& detail);
    void note (const juce::String& check, const juce::String& detail);
    /** What a check could not decide either way, and why: not a failure, and
        not a pass either, so the summary names the check. */
    void notJudged (const juce::String& check, const juce::String& detail);

    int numFailures() const;
    /** Failures beyond this many per check are counted, not listed. */
    static constexpr int listedPerCheck = 10;

    juce::String text() const;
    /** The last line of a run: "PASS", "PASS (not judged: CHECK, ...)" or
        "FAIL: N failure(s)", with the checks not judged after a failure too. */
    juce::String summary() const;

private:
    mutable juce::CriticalSection lock;
    juce::StringArray lines;
    std::map<juce::String, int> failuresPerCheck;
    juce::StringArray checksNotJudged;
    int failures = 0;
};
