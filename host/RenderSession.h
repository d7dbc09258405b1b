#pragma once

#include "AudioFileIO.h"
#include "ProcessorFactory.h"
#include "RenderOptions.h"

/** `corvanthil-host render`: checks every input first, sets the plug-in up on
    the main thread, runs the audio through it on an audio thread of its own
    with automation from a third thread, and writes the results only when
    everything succeeded. */
class RenderSession
{
public:
    /** Loads a preset document into the processor; false with a message when
        it cannot. */
    using PresetLoader = std::function<bool (juce::AudioProcessor&, const juce::File&, juce::String& error)>;

    RenderSession (ProcessorFactory factory, PresetLoader presetLoader);

    /** False with a message in `error` when the render was refused or failed;
        then no output file has been written. */
    bool run (const RenderOptions& options, juce::String& error);

    /** The rendered audio of the last successful run. */
    const AudioFileIO::Audio& result() const noexcept { return rendered; }

private:
    ProcessorFactory makeProcessor;
    PresetLoader loadPreset;
    AudioFileIO::Audio rendered;
};
