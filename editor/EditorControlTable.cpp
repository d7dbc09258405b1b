/*
 * Ties the editor's parameter enum to the engine's at compile time and gives range-limited access
 * to the control and key-shortcut tables. Each editor index is paired with the engine index of the
 * same name. Static assertions require equal parameter counts, one pair per parameter, and equal
 * indices in each pair. The accessors assert in debug builds on an out-of-range index and clamp it
 * in release builds, so a bad index reads the nearest row.
 */
#include "editor/EditorControlTable.h"

#include "dsp/SmartHarmonizer.h"

#include <juce_core/juce_core.h>

#include <iterator>
#include <utility>

namespace
{
    using Table = EditorControlTable;

    // The editor binds its controls by index, so its parameter order must be
    // the engine's (which the processor's table is tied to as well); a
    // parameter moved in one place and not the other stops the build here.
    constexpr std::pair<int, int> editorAndEngineIndices[] = {
        { Table::onBypass, SmartHarmonizer::OnBypass },
        { Table::dryLevel, SmartHarmonizer::DryLevel },
        { Table::dryPanning, SmartHarmonizer::DryPanning },
        { Table::key, SmartHarmonizer::Key },
        { Table::scale, SmartHarmonizer::Scale },
        { Table::harmony1Note, SmartHarmonizer::Harmony1Note },
        { Table::harmony1Level, SmartHarmonizer::Harmony1Level },
        { Table::harmony1Panning, SmartHarmonizer::Harmony1Panning },
        { Table::harmony1Delay, SmartHarmonizer::Harmony1Delay },
        { Table::harmony2Note, SmartHarmonizer::Harmony2Note },
        { Table::harmony2Level, SmartHarmonizer::Harmony2Level },
        { Table::harmony2Panning, SmartHarmonizer::Harmony2Panning },
        { Table::harmony2Delay, SmartHarmonizer::Harmony2Delay },
        { Table::lowpassDryIn, SmartHarmonizer::LowpassDryIn },
        { Table::lowpassFreq, SmartHarmonizer::LowpassFreq },
        { Table::level, SmartHarmonizer::Level },
        { Table::linkOn, SmartHarmonizer::LinkOn },
        { Table::referenceFrequency, SmartHarmonizer::ReferenceFrequency },
    };

    // This is constexpr so that a static_assert can run the loop; it returns false at the first
    // pair whose indices differ.
    constexpr bool editorOrderIsEngineOrder()
    {
        for (const auto& indices : editorAndEngineIndices)
            if (indices.first != indices.second)
                return false;

        return true;
    }

    // The size check catches a parameter added to both enums but left out of the list, which the
    // order check alone would pass.
    static_assert ((int) Table::numParameters == (int) SmartHarmonizer::NumParameters
                       && std::size (editorAndEngineIndices) == (size_t) Table::numParameters,
                   "the editor and the engine must have the same parameters");
    static_assert (editorOrderIsEngineOrder(), "the editor and the engine must agree on the parameter order");
}

const EditorControlTable::ControlRow& EditorControlTable::control (int index)
{
    jassert (juce::isPositiveAndBelow (index, (int) controls.size()));
    // For example, an index of 20 reads row 15, the last of the 16 controls.
    return controls[(size_t) juce::jlimit (0, (int) controls.size() - 1, index)];
}

EditorControlTable::Point EditorControlTable::keyShortcutOrigin (int key)
{
    jassert (juce::isPositiveAndBelow (key, numKeys));
    // A key of 12 or more reads B's origin at index 11, and a negative key reads C's.
    return keyShortcutOrigins[(size_t) juce::jlimit (0, numKeys - 1, key)];
}
