#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>

/** Makes a new processor instance, as the plug-in's factory function does for
    the wrapper; tests pass their own. */
using ProcessorFactory = std::function<std::unique_ptr<juce::AudioProcessor>()>;
