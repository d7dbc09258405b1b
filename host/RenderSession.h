#pragma once

#include "ProcessorFactory.h"
#include "RenderOptions.h"

/** `corvanthil-host render`: checks every input first, sets the plug-in up on
    the main thread, streams the audio through it block by block on an audio
    thread of its own with automation from a third thread, and puts the
    results in place only when everything succeeded. */
class RenderSession
{
public:
    /** Loads a preset document into the processor; false with a message when
        it cannot. A note says what the user should know of a preset that was
        taken (one from a newer version, say). */
    using PresetLoader = std::function<bool (juce::AudioProcessor&, const juce::File&, juce::String& error,
                                             juce::String& note)>;

    RenderSession (ProcessorFactory factory, PresetLoader presetLoader);

    /** False with a message in `error` when the render was refused or failed
        (a state or preset file the plug-in took nothing from included); then
        no output file has been written. */
    bool run (const RenderOptions& options, juce::String& error);

    /** One line on the last successful run: input, output, rate, channels,
        length, the output's peak and the time it took; then what the plug-in
        did with a state or preset file it was given. */
    const juce::String& summary() const noexcept { return lastSummary; }

private:
    ProcessorFactory makeProcessor;
    PresetLoader loadPreset;
    juce::String lastSummary;
};
