#pragma once

#include "ClosedEditors.h"
#include "PluginUnderTest.h"
#include "ValidationReport.h"

#include <vector>

/** The checks the validator runs on a built plug-in, by name. Each makes the
    instances it needs, drives them as hosts do, and reports to the report;
    none stops at the first failure. */
class ValidationChecks
{
public:
    struct Context
    {
        PluginUnderTest& plugin;
        ValidationReport& report;
        juce::uint32 seed;
        ClosedEditors& closedEditors;
    };

    struct Check
    {
        const char* name;
        void (*run) (Context&);
    };

    static const std::vector<Check>& all();

    static void description (Context&);
    static void processing (Context&);
    static void state (Context&);
    static void threads (Context&);
    static void editor (Context&);
    static void allocations (Context&);
};
