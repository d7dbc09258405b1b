/*
 * Checks the static layout table of the editor's controls: each control rectangle and each key
 * shortcut square lies inside the design area, each stepper row matches the choice row it steps,
 * each choice knob has one film-strip frame per choice, and the index helpers round to the nearest
 * choice and stop at the ends of the range.
 */
#include <gtest/gtest.h>

#include <juce_graphics/juce_graphics.h>

#include "editor/EditorControlTable.h"

namespace
{
using Table = EditorControlTable;

// Turns a table row into a rectangle so it can be tested against the design area.
juce::Rectangle<int> boundsOf (const Table::ControlRow& row) { return { row.x, row.y, row.width, row.height }; }

TEST (EditorControlTableTest, EveryControlLiesInsideTheDesignSpace)
{
    const juce::Rectangle<int> design (0, 0, Table::designWidth, Table::designHeight);

    for (const auto& row : Table::controls)
        EXPECT_TRUE (design.contains (boundsOf (row))) << row.name;

    for (int key = 0; key < Table::numKeys; ++key)
    {
        const auto origin = Table::keyShortcutOrigin (key);
        EXPECT_TRUE (design.contains (juce::Rectangle<int> (origin.x, origin.y, Table::keyShortcutSize, Table::keyShortcutSize)));
    }
}

TEST (EditorControlTableTest, StepButtonsStepTheChoiceOfTheirOwnDisplay)
{
    for (const auto& row : Table::controls)
    {
        if (row.binding != Table::Binding::stepper)
            continue;

        // A stepper row names its display through source; that row must be a choice on the same
        // parameter with the same number of steps.
        const auto& source = Table::control (row.source);
        EXPECT_EQ (source.binding, Table::Binding::choice) << row.name;
        EXPECT_EQ (source.parameter, row.parameter) << row.name;
        EXPECT_EQ (source.steps, row.steps) << row.name;
        // Each press moves the index by exactly one, in either direction.
        EXPECT_EQ (std::abs (row.delta), 1) << row.name;
    }
}

TEST (EditorControlTableTest, ChoiceKnobsShowOneFramePerChoice)
{
    for (const auto& row : Table::controls)
        if (row.binding == Table::Binding::choice)
        {
            // Steps count the gaps between choices, so 16 steps mean 17 choices and 17 frames.
            EXPECT_EQ (row.frames, row.steps + 1) << row.name;
        }
}

TEST (EditorControlTableTest, IndexMappingRoundsAndStepsStayInRange)
{
    const auto& up = Table::control (Table::scaleUpButton);
    const auto& inc = Table::control (Table::harmony1NoteIncButton);

    struct Case
    {
        const Table::ControlRow* row;
        int from, expected;
    };
    // The cases show scaleUpButton moving the index down by one and stopping at 0, and
    // harmony1NoteIncButton moving it up and stopping at 16.
    const Case cases[] = { { &up, 0, 0 }, { &up, 1, 0 }, { &up, 17, 16 }, { &inc, 16, 16 }, { &inc, 15, 16 }, { &inc, 0, 1 } };
    for (const auto& c : cases)
        EXPECT_EQ (Table::steppedIndex (*c.row, c.from), c.expected) << c.row->name << " from " << c.from;

    // The scale step sits just below 1/17, so the snapped top still reads as 17.
    EXPECT_EQ (Table::indexOf (17 * 0.058823496f, 17), 17);
    // As for the scale, eleven times a step just below 1/11 must still round to index 11, not
    // truncate to 10.
    EXPECT_EQ (Table::indexOf (11 * 0.09090901166200638, 11), 11);
    // A choice value is divided by its step count: 10 of 16 steps gives 10 / 16 = 0.625.
    EXPECT_DOUBLE_EQ (Table::knobValueFor (Table::Binding::choice, 16, 10.0), 0.625);
    // A fractional choice is rounded to the nearest index first, so 2.6 becomes 3 and the result
    // is 3/11.
    EXPECT_DOUBLE_EQ (Table::knobValueFor (Table::Binding::choice, 11, 2.6), 3.0 / 11.0);
    // Continuous controls pass the value through unchanged.
    EXPECT_DOUBLE_EQ (Table::knobValueFor (Table::Binding::continuous, 0, 0.38), 0.38);
}
} // namespace
