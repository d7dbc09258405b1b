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

    int numFailures() const;
    /** Failures beyond this many per check are counted, not listed. */
    static constexpr int listedPerCheck = 10;

    juce::String text() const;

private:
    mutable juce::CriticalSection lock;
    juce::StringArray lines;
    std::map<juce::String, int> failuresPerCheck;
    int failures = 0;
};
