#pragma once

#include "plugin/ParameterTable.h"

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>

/** One host program: two pages (A and B), each with a preset path and a
    normalised value per parameter, and which of the two is active.

    The values and the active page are atomics because parameter changes write
    them on whatever thread the host uses while the editor and state saves read
    them on the message thread. The preset paths are plain texts: every access
    to them happens under the processor's programLock. */
struct ProgramSlot
{
    static constexpr int numPages = 2;
    static constexpr int numValues = ParameterTable::numParameters;

    /** A stored page index outside 0 and 1 is read as page A. */
    static int validPage (int page) noexcept { return page == 1 ? 1 : 0; }

    std::atomic<int> activeChannel { 0 };
    std::array<juce::String, numPages> presetPath;
    std::array<std::array<std::atomic<float>, numValues>, numPages> values {};
};
