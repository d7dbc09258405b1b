#pragma once

#include <array>

/** What the built plug-in must present to any host. Written out here rather
    than taken from the plug-in's sources: the validator judges the binaries
    from the outside, as a host does. */
namespace ExpectedPlugin
{
    constexpr const char* name = "Pavlore Corvanthil";

    constexpr std::array<const char*, 18> parameterNames {
        "onBypass", "dryLevel", "dryPanning", "key", "scale", "harmony1Note", "harmony1Level",
        "harmony1Panning", "harmony1Delay", "harmony2Note", "harmony2Level", "harmony2Panning",
        "harmony2Delay", "lowpassDryIn", "lowpassFreq", "level", "linkOn", "referenceFrequency"
    };

    constexpr int numPrograms = 12;

    struct Layout
    {
        int inputs;
        int outputs;
        bool accepted;
    };

    /** Every layout a host may ask about, and the answer it must get. */
    constexpr std::array<Layout, 6> layouts { {
        { 1, 1, true }, { 1, 2, true }, { 2, 2, true },
        { 2, 1, false }, { 1, 6, false }, { 2, 6, false },
    } };
}
