#pragma once

#include "ProcessorFactory.h"

/** What a host learns when it asks the plug-in to describe itself: a temporary
    instance is made, its name, parameters and accepted layouts are read, and
    it is deleted again without ever being prepared. */
class PluginDescriber
{
public:
    /** The text `corvanthil-host describe` prints. */
    static juce::String describe (const ProcessorFactory& factory);
};
