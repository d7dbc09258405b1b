#pragma once

#include "RenderOptions.h"

/** The parsed command line of `corvanthil-host`. When `error` is not empty the
    line was refused and nothing else in here is meaningful. */
struct HostCommand
{
    enum class Kind { help, version, describe, render };

    Kind kind = Kind::help;
    RenderOptions render;
    juce::String error;
};
