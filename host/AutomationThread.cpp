/*
 * deliver puts a batch under the lock and wakes run, then blocks until run has set each change
 * (with a gesture around it) and signals back, so only one batch is in flight at a time.
 */
#include "AutomationThread.h"

AutomationThread::AutomationThread()
    : juce::Thread ("automation")
{
    startThread();
}

AutomationThread::~AutomationThread()
{
    signalThreadShouldExit();
    // Wakes run from its wait so it sees the exit flag at once; without this, stopThread would
    // wait out its timeout.
    batchReady.signal();
    stopThread (5000);
}

void AutomationThread::deliver (const std::vector<Change>& changes)
{
    if (changes.empty())
        return;

    {
        const juce::ScopedLock scoped (lock);
        batch = changes;
    }
    batchReady.signal();
    batchDone.wait();
}

void AutomationThread::run()
{
    for (;;)
    {
        batchReady.wait();
        if (threadShouldExit())
            return;

        std::vector<Change> changes;
        {
            const juce::ScopedLock scoped (lock);
            changes.swap (batch);
        }

        for (const auto& change : changes)
        {
            change.parameter->beginChangeGesture();
            change.parameter->setValueNotifyingHost (change.value);
            change.parameter->endChangeGesture();
        }
        batchDone.signal();
    }
}
