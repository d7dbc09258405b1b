#pragma once

#include <juce_core/juce_core.h>

/** Runs the built corvanthil-host program the way scripts and users do. */
namespace HostRun
{
    struct Outcome
    {
        int exitCode = -1;
        juce::String output;
    };

    /** Both output streams together, or standard output alone. */
    Outcome run (const juce::StringArray& arguments, bool standardOutputOnly = false);
}
