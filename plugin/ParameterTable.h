#pragma once

#include <juce_core/juce_core.h>

#include <array>

/** The 18 automatable parameters in the one order that the processor, the
    engine and the editor share. Everything about a parameter that the plug-in
    is defined by (name, kind, default, choices) lives in this table; creation
    of the parameter objects, their records, the stored documents and the
    host's description are all driven from it. */
namespace ParameterTable
{
constexpr int numParameters = 18;

enum class Kind
{
    toggle,  // a switch, on at 0.5 and above
    choice,  // one of a list of texts, stored by index
    number   // a float from 0 to 1
};

struct Entry
{
    const char* name;
    Kind kind;
    /** The plain default: 1 or 0 for a switch, the index for a choice, the
        value for a number. */
    float defaultValue;
    /** The choice texts (choices only), in index order. */
    const char* const* choiceTexts;
    int numChoices;
};

/** The entry of a parameter index; the index must be 0 to numParameters - 1. */
const Entry& entry (int index);

/** "PCVX_" followed by six digits: the index times 100. */
juce::String identifier (int index);

/** The choice texts of a choice parameter (empty for other kinds). */
juce::StringArray choices (int index);

bool isValidIndex (int index) noexcept;
} // namespace ParameterTable
