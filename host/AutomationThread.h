#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

/** The host thread that delivers automation: a batch of parameter changes is
    handed over, set on this thread (with a gesture around each, as a host
    writing automation does) and the caller waits until they are all in, so a
    render stays reproducible while the changes still arrive from a thread
    that is neither the message thread nor the audio thread. */
class AutomationThread : private juce::Thread
{
public:
    struct Change
    {
        juce::AudioProcessorParameter* parameter = nullptr;
        float value = 0.0f;
    };

    AutomationThread();
    ~AutomationThread() override;

    /** Sets every change on the automation thread; returns once all are set. */
    void deliver (const std::vector<Change>& changes);

private:
    void run() override;

    juce::CriticalSection lock;
    std::vector<Change> batch;
    juce::WaitableEvent batchReady, batchDone;

    JUCE_DECLARE_NON_COPYABLE (AutomationThread)
};
