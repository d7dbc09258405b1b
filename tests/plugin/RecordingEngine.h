#pragma once

#include "dsp/ModuleModel.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

/** A stand-in for the harmonizer that records every call the processor makes
    into the module interface, and notices when two threads are inside it at
    once. Its stereo processing halves the right channel so a test can tell
    processed audio from untouched input. */
class RecordingEngine : public ModuleModel
{
public:
    enum class Call { setSampleRate, setMaxBlockSize, resetAll, setParameter, updateParameter,
                      applyAllParameters, processStereo, processMono };

    struct Entry
    {
        Call call;
        int index = -1;        // parameter index, or the block size
        float value = 0.0f;    // parameter value, sample rate, or 1 when the block grew
        bool rightWasCopyOfLeft = false;
    };

    std::vector<Entry> calls() const
    {
        const std::lock_guard<std::mutex> lock (mutex);
        return log;
    }

    void clear()
    {
        const std::lock_guard<std::mutex> lock (mutex);
        log.clear();
    }

    std::vector<Entry> callsOf (Call kind) const
    {
        std::vector<Entry> result;
        for (const auto& entry : calls())
            if (entry.call == kind)
                result.push_back (entry);
        return result;
    }

    bool sawOverlappingCalls() const { return overlapped.load(); }

    /** Runs after each recorded call, on the thread that made it, outside the
        engine's own lock: a test uses it to make something happen at an
        exact point of the processor's sequence of calls. */
    void setCallHook (std::function<void (const Entry&)> hook)
    {
        const std::lock_guard<std::mutex> lock (mutex);
        callHook = std::move (hook);
    }

    /** Makes every call linger, so calls from two threads that are not kept
        apart are sure to meet inside the engine. */
    void setCallDuration (std::chrono::microseconds duration) { callDuration = duration; }

    void setSampleRate (float rate) override                 { Scope s (*this); record ({ Call::setSampleRate, -1, rate }); }
    void resetAll() override                                 { Scope s (*this); record ({ Call::resetAll }); }
    void setParameter (int index, float value) override      { Scope s (*this); record ({ Call::setParameter, index, value }); }
    void updateParameter (int index) override                { Scope s (*this); record ({ Call::updateParameter, index }); }
    void applyAllParameters() override                       { Scope s (*this); record ({ Call::applyAllParameters }); }
    void setMaxBlockSize (int size, bool grew) override      { Scope s (*this); record ({ Call::setMaxBlockSize, size, grew ? 1.0f : 0.0f }); }
    void allocateBuffers (int, bool) override {}
    float getDefaultParameterValue (int) override { return 0.0f; }
    juce::String getParameterName (int) override { return {}; }

    void processMono (float*, int numSamples) override
    {
        Scope s (*this);
        record ({ Call::processMono, numSamples });
    }

    void processStereo (float* left, float* right, int numSamples) override
    {
        Scope s (*this);
        bool same = true;
        for (int i = 0; i < numSamples; ++i)
            same = same && left[i] == right[i];
        record ({ Call::processStereo, numSamples, 0.0f, same });
        for (int i = 0; i < numSamples; ++i)
            right[i] *= 0.5f;
    }

private:
    struct Scope
    {
        explicit Scope (RecordingEngine& e) : engine (e)
        {
            if (engine.inside.fetch_add (1) != 0)
                engine.overlapped = true;
            if (engine.callDuration.count() > 0)
                std::this_thread::sleep_for (engine.callDuration);
        }
        ~Scope() { engine.inside.fetch_sub (1); }
        RecordingEngine& engine;
    };

    void record (Entry entry)
    {
        std::function<void (const Entry&)> hook;
        {
            const std::lock_guard<std::mutex> lock (mutex);
            log.push_back (entry);
            hook = callHook;
        }
        if (hook)
            hook (entry);
    }

    mutable std::mutex mutex;
    std::vector<Entry> log;
    std::atomic<int> inside { 0 };
    std::atomic<bool> overlapped { false };
    std::chrono::microseconds callDuration { 0 };
    std::function<void (const Entry&)> callHook;
};
