#pragma once

#include "HostCommand.h"

/** Turns the arguments of `corvanthil-host` into a HostCommand. Only the form
    of the line is checked here (numbers, ranges, known options); whether a
    file exists, a parameter name is known or a value means something to its
    parameter is decided when the plug-in is there to ask. */
class HostCommandLine
{
public:
    /** `arguments` excludes the program name. */
    static HostCommand parse (const juce::StringArray& arguments);

    static juce::String usage();

    /** The one line --version prints, as GNU programs print it. */
    static juce::String versionLine();

    /** Strict number readers: the whole text must be the number. */
    static bool parseInteger (const juce::String& text, juce::int64& result);
    static bool parseUnitValue (const juce::String& text, float& result);
};
