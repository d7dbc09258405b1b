#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <vector>

/** Editors the checks have closed, and the instances they belong to, kept
    until the run has dispatched its last message.

    JUCE's X11 embedding, which both the VST3 and the LV2 hosting use on Linux,
    answers a configure event of the embedded window with a posted call that
    holds a raw pointer to the embedding. A call posted just before an editor
    is deleted then runs on freed memory at the next message dispatch. Detaching
    the plug-in's window and running the queue before the delete narrows that
    window but cannot close it, so a closed editor is not deleted at once: its
    window is gone and its plug-in window detached, and the object stays until
    release(), after which nothing dispatches messages again. A call still
    queued then is dropped with the message queue at shut-down. */
class ClosedEditors
{
public:
    ClosedEditors() = default;
    ~ClosedEditors() { release(); }

    /** Takes an instance that has, or will have, an editor. Returns it, or
        nullptr when given nothing. */
    juce::AudioPluginInstance* keep (std::unique_ptr<juce::AudioPluginInstance> instance)
    {
        auto* kept = instance.get();
        if (instance != nullptr)
            instances.push_back (std::move (instance));
        return kept;
    }

    void keep (std::unique_ptr<juce::AudioProcessorEditor> editor)
    {
        if (editor != nullptr)
            editors.push_back (std::move (editor));
    }

    /** Deletes every editor, then every instance: an editor must go before
        its processor. Call it only when no message will be dispatched again. */
    void release()
    {
        editors.clear();
        instances.clear();
    }

private:
    std::vector<std::unique_ptr<juce::AudioProcessorEditor>> editors;
    std::vector<std::unique_ptr<juce::AudioPluginInstance>> instances;

    JUCE_DECLARE_NON_COPYABLE (ClosedEditors)
};
