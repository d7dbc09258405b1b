/*
 * Traces what the processor hands its engine through RecordingEngine, which logs each call with
 * its kind, index and value, and whether the right channel was a copy of the left. The tests cover
 * preparation, blocks before preparation, suspension, host bypass, the branch taken for each
 * channel layout, slicing of long blocks, single parameter changes, and bulk changes made by
 * program, page or preset. A single change is stored on the calling thread and reaches the engine
 * only at the next processed block. A bulk change is handed over at once as a full push of twenty
 * calls. The last test checks that calls made from concurrent threads never overlap inside the
 * engine.
 */
#include "ProcessorFixture.h"

#include <functional>
#include <thread>

namespace
{
using Call = RecordingEngine::Call;

// Keeps only the call kinds, so a whole sequence can be compared in one assertion.
std::vector<Call> kindsOf (const std::vector<RecordingEngine::Entry>& entries)
{
    std::vector<Call> kinds;
    for (const auto& e : entries)
        kinds.push_back (e.call);
    return kinds;
}

/** The calls of a full push: reset, every parameter in order, recompute. */
void expectFullPush (const std::vector<RecordingEngine::Entry>& calls, size_t start,
                     const PavloreCorvanthilAudioProcessor& processor)
{
    // Twenty calls: resetAll, eighteen setParameter calls in index order, then applyAllParameters;
    // each pushed value must equal the parameter's live value.
    ASSERT_GE (calls.size(), start + 20);
    EXPECT_EQ (calls[start].call, Call::resetAll);
    for (int i = 0; i < 18; ++i)
    {
        const auto& entry = calls[start + 1 + (size_t) i];
        EXPECT_EQ (entry.call, Call::setParameter);
        EXPECT_EQ (entry.index, i);
        EXPECT_NEAR (entry.value, processor.getParameterObject (i)->getValue(), 1.0e-6f) << i;
    }
    EXPECT_EQ (calls[start + 19].call, Call::applyAllParameters);
}

// Building and destroying an unprepared processor leaves the log empty and both flags false.
TEST (ProcessorRoad, ConstructionAndDeletionNeverReachTheEngine)
{
    RecordingEngine engine;
    {
        PavloreCorvanthilAudioProcessor processor;
        processor.useEngineForTesting (engine);
        EXPECT_FALSE (processor.isPrepared.load());
        EXPECT_FALSE (processor.dspParametersInitialised.load());
    }
    EXPECT_TRUE (engine.calls().empty());
}

TEST (ProcessorRoad, PrepareSetsRateThenBlockSizeThenPushesEverything)
{
    RecordedProcessor fixture;
    fixture.processor->prepareToPlay (48000.0, 1024);

    const auto calls = fixture.engine.calls();
    // 22 calls: the sample rate, the block size, then the 20 of a full push, in that order.
    ASSERT_EQ (calls.size(), 22u);
    EXPECT_EQ (calls[0].call, Call::setSampleRate);
    EXPECT_FLOAT_EQ (calls[0].value, 48000.0f);
    EXPECT_EQ (calls[1].call, Call::setMaxBlockSize);
    EXPECT_EQ (calls[1].index, 1024);
    // setMaxBlockSize carries the size in index, and 1.0 in value when that size is the largest so
    // far, as the next test traces.
    EXPECT_EQ (calls[1].value, 1.0f);
    expectFullPush (calls, 2, *fixture.processor);
    EXPECT_TRUE (fixture.processor->isPrepared.load());
    EXPECT_TRUE (fixture.processor->dspParametersInitialised.load());
}

TEST (ProcessorRoad, BlockSizeGrowsOnlyPastTheLargestSeen)
{
    // Traced: 1024 grows (first seen), 512 and a repeated 1024 do not, 2048 grows, 64 does not;
    // blockSize follows each call while maxBlockSize keeps 2048.
    struct Step { int size; bool grew; int maxAfter; };
    const Step steps[] = { { 1024, true, 1024 }, { 512, false, 1024 }, { 1024, false, 1024 },
                           { 2048, true, 2048 }, { 64, false, 2048 } };

    RecordedProcessor fixture;
    for (const auto& step : steps)
    {
        fixture.engine.clear();
        fixture.processor->prepareToPlay (44100.0, step.size);
        const auto sizes = fixture.engine.callsOf (Call::setMaxBlockSize);
        ASSERT_EQ (sizes.size(), 1u);
        EXPECT_EQ (sizes[0].index, step.size);
        EXPECT_EQ (sizes[0].value == 1.0f, step.grew) << step.size;
        EXPECT_EQ (fixture.processor->blockSize, step.size);
        EXPECT_EQ (fixture.processor->maxBlockSize, step.maxAfter);
    }
}

TEST (ProcessorRoad, BlockBeforePreparationPassesInputAndClearsSurplusOutputs)
{
    // One input, two outputs: before prepareToPlay the input channel comes back untouched, the
    // extra output is zeroed and the engine hears nothing.
    RecordedProcessor fixture (1, 2);
    auto buffer = fixture.rampBlock (256);
    const auto input = buffer;
    fixture.process (buffer);

    for (int i = 0; i < 256; ++i)
    {
        EXPECT_EQ (buffer.getSample (0, i), input.getSample (0, i));
        EXPECT_EQ (buffer.getSample (1, i), 0.0f);
    }
    EXPECT_TRUE (fixture.engine.calls().empty());
}

TEST (ProcessorRoad, SuspendedProcessorIsSilentOnEveryOutput)
{
    const std::pair<int, int> layouts[] = { { 1, 1 }, { 1, 2 }, { 2, 2 } };
    for (const auto& [inputs, outputs] : layouts)
    {
        RecordedProcessor fixture (inputs, outputs);
        fixture.processor->prepareToPlay (44100.0, 512);
        fixture.processor->suspendProcessing (true);
        // The log is cleared after preparing, so only calls made while suspended would show.
        fixture.engine.clear();

        auto buffer = fixture.rampBlock (512);
        fixture.process (buffer);

        // This overload of getMagnitude takes the maximum over all channels, so every output must
        // be zero.
        EXPECT_EQ (buffer.getMagnitude (0, 512), 0.0f) << inputs << "->" << outputs;
        EXPECT_TRUE (fixture.engine.calls().empty());
    }
}

TEST (ProcessorRoad, EachLayoutTakesItsBranch)
{
    struct Case { int inputs, outputs; Call expected; bool rightIsCopy; };
    // Mono in and mono out takes the mono path; both two-output layouts take the stereo path, and
    // only a mono source has its right channel made a copy of the left.
    const Case cases[] = {
        { 1, 1, Call::processMono, false },
        { 1, 2, Call::processStereo, true },
        { 2, 2, Call::processStereo, false },
    };

    for (const auto& c : cases)
    {
        RecordedProcessor fixture (c.inputs, c.outputs);
        fixture.processor->prepareToPlay (44100.0, 512);
        fixture.engine.clear();

        auto buffer = fixture.rampBlock (300);
        const auto input = buffer;
        fixture.process (buffer);

        const auto calls = fixture.engine.calls();
        ASSERT_EQ (calls.size(), 1u) << c.inputs << "->" << c.outputs;
        EXPECT_EQ (calls[0].call, c.expected);
        // For process calls the index field carries the sample count.
        EXPECT_EQ (calls[0].index, 300);
        EXPECT_EQ (calls[0].rightWasCopyOfLeft, c.rightIsCopy);

        // The stand-in halves the right channel in place: the buffer carries
        // the engine's output, and a mono source reached the right side.
        if (c.outputs == 2)
        {
            // Every 37th sample, 0 to 296, spans the block without checking all 300.
            for (int i = 0; i < 300; i += 37)
                EXPECT_FLOAT_EQ (buffer.getSample (1, i), 0.5f * input.getSample (c.inputs == 1 ? 0 : 1, i));
        }
    }
}

TEST (ProcessorRoad, HostBypassPassesInputAndSilencesTheRightOfAMonoSource)
{
    RecordedProcessor fixture (1, 2);
    fixture.processor->prepareToPlay (44100.0, 512);
    fixture.engine.clear();
    // With no bypass parameter, bypass is tested by calling processBlockBypassed directly.
    EXPECT_EQ (fixture.processor->getBypassParameter(), nullptr);

    auto buffer = fixture.rampBlock (512);
    const auto input = buffer;
    juce::MidiBuffer midi;
    fixture.processor->processBlockBypassed (buffer, midi);

    for (int i = 0; i < 512; ++i)
    {
        // The left input passes unchanged; the right output, which a mono source has no input for,
        // is silent, and the engine is skipped.
        EXPECT_EQ (buffer.getSample (0, i), input.getSample (0, i));
        EXPECT_EQ (buffer.getSample (1, i), 0.0f);
    }
    EXPECT_TRUE (fixture.engine.calls().empty());
}

TEST (ProcessorRoad, LongerBlockThanPreparedIsProcessedInSlices)
{
    RecordedProcessor fixture (2, 2);
    fixture.processor->prepareToPlay (44100.0, 256);
    fixture.engine.clear();

    // 600 samples against a prepared 256 arrive as 256, 256 and the remaining 88.
    fixture.processRamp (600);

    const auto blocks = fixture.engine.callsOf (Call::processStereo);
    ASSERT_EQ (blocks.size(), 3u);
    EXPECT_EQ (blocks[0].index, 256);
    EXPECT_EQ (blocks[1].index, 256);
    EXPECT_EQ (blocks[2].index, 88);
}

TEST (ProcessorRoad, SingleChangeReachesEngineAtNextBlockWithLatestValue)
{
    RecordedProcessor fixture;
    fixture.processor->prepareToPlay (44100.0, 512);
    // Both flags are cleared after the prepare, so any flag set below comes from the parameter
    // change.
    fixture.processor->needsControlRefresh = false;
    fixture.processor->needsModifiedCheck = false;
    fixture.engine.clear();

    fixture.processor->dryLevel->setValueNotifyingHost (0.2f);
    // Two changes before the next block: only the later value, 0.7 for parameter 1 (dryLevel), is
    // delivered, and only once.
    fixture.processor->dryLevel->setValueNotifyingHost (0.7f);

    // Nothing reaches the engine on the caller's thread.
    EXPECT_TRUE (fixture.engine.calls().empty());
    EXPECT_FLOAT_EQ (fixture.processor->getStoredValue (1), 0.7f);
    EXPECT_TRUE (fixture.processor->needsControlRefresh.load());
    EXPECT_TRUE (fixture.processor->needsModifiedCheck.load());

    fixture.processRamp (128);
    const auto calls = fixture.engine.calls();
    // setParameter hands over the value and updateParameter follows it for the same index, both
    // before the block is processed.
    ASSERT_EQ (kindsOf (calls), (std::vector<Call> { Call::setParameter, Call::updateParameter, Call::processStereo }));
    EXPECT_EQ (calls[0].index, 1);
    EXPECT_FLOAT_EQ (calls[0].value, 0.7f);
    EXPECT_EQ (calls[1].index, 1);

    // Applied once: the next block carries no parameter calls.
    fixture.engine.clear();
    fixture.processRamp (128);
    EXPECT_EQ (kindsOf (fixture.engine.calls()), (std::vector<Call> { Call::processStereo }));
}

TEST (ProcessorRoad, ChangeBeforePreparationIsStoredAndPushedByFirstPrepare)
{
    RecordedProcessor fixture;
    fixture.processor->level->setValueNotifyingHost (0.25f);
    // Index 15 is level; before preparation the value is only stored and marked for refresh.
    EXPECT_FLOAT_EQ (fixture.processor->getStoredValue (15), 0.25f);
    EXPECT_TRUE (fixture.processor->needsControlRefresh.load());
    EXPECT_TRUE (fixture.engine.calls().empty());

    fixture.processor->prepareToPlay (44100.0, 512);
    const auto pushed = fixture.engine.callsOf (Call::setParameter);
    ASSERT_EQ (pushed.size(), 18u);
    // The first push sends the stored values in index order, so element 15 carries the early
    // change.
    EXPECT_FLOAT_EQ (pushed[15].value, 0.25f);

    // The push took the pending change with it: no second delivery.
    fixture.engine.clear();
    fixture.processRamp (64);
    EXPECT_TRUE (fixture.engine.callsOf (Call::setParameter).empty());
    EXPECT_TRUE (fixture.engine.callsOf (Call::updateParameter).empty());
}

TEST (ProcessorRoad, ProgramChangePushesOnceWithoutStartingSmoothing)
{
    RecordedProcessor fixture;
    fixture.processor->prepareToPlay (44100.0, 512);
    // Program 3's stored value for parameter 1 is changed so the push can be seen to read it:
    // calls[2] is that parameter's setParameter.
    fixture.processor->programs[3].values[0][1] = 0.9f;
    fixture.engine.clear();

    fixture.processor->setCurrentProgram (3);
    fixture.processRamp (64);

    const auto calls = fixture.engine.calls();
    // No updateParameter: a program change sets values outright instead of smoothing towards them,
    // and it leaves the processor not suspended.
    EXPECT_TRUE (fixture.engine.callsOf (Call::updateParameter).empty());
    EXPECT_EQ (fixture.engine.callsOf (Call::resetAll).size(), 1u);
    EXPECT_EQ (fixture.engine.callsOf (Call::applyAllParameters).size(), 1u);
    expectFullPush (calls, 0, *fixture.processor);
    EXPECT_FLOAT_EQ (calls[2].value, 0.9f);
    EXPECT_FALSE (fixture.processor->isSuspended());
}

TEST (ProcessorRoad, AChangeArrivingDuringABulkPushStaysPendingAndFollowsIt)
{
    struct Case
    {
        const char* what;
        std::function<void (PavloreCorvanthilAudioProcessor&)> bulkChange;
        float selectedDryLevel;
    };
    const Case cases[] {
        { "program change", [] (PavloreCorvanthilAudioProcessor& p) { p.setCurrentProgram (3); }, 0.9f },
        { "page switch", [] (PavloreCorvanthilAudioProcessor& p) { p.switchPage (1); }, 0.9f },
        { "preset load", [] (PavloreCorvanthilAudioProcessor& p)
          {
              const auto preset = p.createStateXml (true);
              p.loadStateFromXml (preset.get(), true);
          }, 0.38f },
    };

    for (const auto& c : cases)
    {
        RecordedProcessor fixture;
        auto& processor = *fixture.processor;
        processor.prepareToPlay (44100.0, 512);
        // Program 3, and programs[0].values[1][1] for switchPage (1), select 0.9; the preset load
        // reloads the current state, so it selects the default 0.38.
        processor.programs[3].values[0][1] = 0.9f;
        processor.programs[0].values[1][1] = 0.9f;
        fixture.engine.clear();

        // Host automation of "dryLevel" lands from another thread right after
        // the push has handed the engine its own value of "dryLevel".
        bool hookRan = false;
        fixture.engine.setCallHook ([&] (const RecordingEngine::Entry& entry)
        {
            if (hookRan || entry.call != Call::setParameter || entry.index != 1)
                return;
            hookRan = true;
            // The automation thread is joined inside the hook, so setValueNotifyingHost must
            // return while the push is still running; if it waited for the push, the test would
            // hang.
            std::thread automation ([&] { processor.dryLevel->setValueNotifyingHost (0.25f); });
            automation.join();
        });

        c.bulkChange (processor);
        // Removing the hook keeps later calls, including those of the next block, from being
        // intercepted.
        fixture.engine.setCallHook ({});
        ASSERT_TRUE (hookRan) << c.what;

        // One whole push, which handed the engine the value the bulk change
        // selected, not the one that arrived while it was pushing.
        const auto duringBulk = fixture.engine.calls();
        // Twenty calls mean one push and nothing else, so the change that arrived was not
        // delivered during it.
        ASSERT_EQ (duringBulk.size(), 20u) << c.what;
        EXPECT_EQ (duringBulk.front().call, Call::resetAll) << c.what;
        EXPECT_EQ (fixture.engine.callsOf (Call::setParameter).size(), 18u) << c.what;
        EXPECT_EQ (duringBulk.back().call, Call::applyAllParameters) << c.what;
        EXPECT_TRUE (fixture.engine.callsOf (Call::updateParameter).empty()) << c.what << ": no smoothing inside";
        // duringBulk[2] is the setParameter for index 1, which comes after resetAll and index 0.
        EXPECT_FLOAT_EQ (duringBulk[2].value, c.selectedDryLevel) << c.what;

        fixture.engine.clear();
        fixture.processRamp (64);
        const auto calls = fixture.engine.calls();
        ASSERT_EQ (kindsOf (calls), (std::vector<Call> { Call::setParameter, Call::updateParameter, Call::processStereo }))
            << c.what << ": the change follows the push at the next block";
        EXPECT_EQ (calls[0].index, 1) << c.what;
        EXPECT_FLOAT_EQ (calls[0].value, 0.25f) << c.what;
        EXPECT_EQ (calls[1].index, 1) << c.what;
        // The stored value is the late one, so the bulk change did not overwrite it.
        EXPECT_FLOAT_EQ (processor.getStoredValue (1), 0.25f) << c.what;
    }
}

TEST (ProcessorRoad, SwitchValuesAgreeEverywhereForEveryHostValue)
{
    struct Case { float hostValue; bool on; };
    // The switch turns on at exactly 0.5, so 0.49999 is off.
    const Case cases[] = { { 0.0f, false }, { 0.3f, false }, { 0.49999f, false }, { 0.5f, true },
                           { 0.7f, true }, { 1.0f, true } };

    for (const auto& c : cases)
    {
        RecordedProcessor fixture;
        fixture.processor->prepareToPlay (44100.0, 512);
        fixture.engine.clear();

        fixture.processor->lowpassDryIn->setValueNotifyingHost (c.hostValue);
        fixture.processRamp (32);

        const auto expected = c.on ? 1.0f : 0.0f;
        EXPECT_EQ (fixture.processor->lowpassDryIn->get(), c.on) << c.hostValue;
        // The stored, sent and saved values all agree: 0 or 1 for the engine, false or true in the
        // preset.
        EXPECT_EQ (fixture.processor->getStoredValue (13), expected) << c.hostValue;
        const auto sent = fixture.engine.callsOf (Call::setParameter);
        ASSERT_EQ (sent.size(), 1u);
        EXPECT_EQ (sent[0].value, expected) << c.hostValue;

        auto preset = fixture.processor->createStateXml (true);
        // The preset keeps each value under Properties, in a child whose property attribute names
        // the parameter.
        auto* value = preset->getChildByName ("Properties")->getChildByAttribute ("property", "lowpassDryIn");
        ASSERT_NE (value, nullptr);
        EXPECT_EQ (value->getAllSubText(), c.on ? "true" : "false") << c.hostValue;
    }
}

TEST (ProcessorRoad, ChoiceKeepsTheIndexTheParameterSnappedTo)
{
    // Host values that fall exactly between two keys, and near misses.
    const float hostValues[] = { 0.5f / 11.0f, 1.5f / 11.0f, 5.5f / 11.0f, 6.5f / 11.0f, 0.5f, 0.2727f, 0.999f };

    // Key has 12 choices spread over 0 to 1, so choice i sits at i / 11, and the listed values
    // land on or near the midpoints between neighbours.
    for (const auto hostValue : hostValues)
    {
        RecordedProcessor fixture;
        fixture.processor->prepareToPlay (44100.0, 512);
        fixture.engine.clear();

        fixture.processor->key->setValueNotifyingHost (hostValue);
        fixture.processRamp (32);

        const auto index = fixture.processor->key->getIndex();
        const auto sent = fixture.engine.callsOf (Call::setParameter);
        ASSERT_EQ (sent.size(), 1u);
        // The value sent must be the snapped index over 11, not the raw host value; index 5, for
        // example, must arrive as 5 / 11.
        EXPECT_EQ (juce::roundToInt (sent[0].value * 11.0f), index) << hostValue;
        EXPECT_NEAR (sent[0].value * 11.0f, (float) index, 1.0e-4f) << hostValue;

        auto preset = fixture.processor->createStateXml (true);
        auto* value = preset->getChildByName ("Properties")->getChildByAttribute ("property", "key");
        // The preset saves the choice as its index.
        EXPECT_EQ (value->getAllSubText(), juce::String (index)) << hostValue;
    }
}

TEST (ProcessorRoad, ConcurrentBulkChangesNeverOverlapInTheEngine)
{
    RecordedProcessor fixture;
    fixture.processor->prepareToPlay (44100.0, 256);
    // Each engine call takes 20 microseconds, which widens the window in which two overlapping
    // calls would be seen.
    fixture.engine.setCallDuration (std::chrono::microseconds (20));

    std::atomic<bool> running { true };
    std::thread audio ([&]
    {
        auto buffer = fixture.rampBlock (256);
        while (running)
            fixture.process (buffer);
    });
    std::thread automation ([&]
    {
        // 4000 single changes cycle through all 18 indices and ten values.
        for (int i = 0; i < 4000; ++i)
            fixture.processor->setParameterValue (i % 18, (float) (i % 10) / 10.0f);
    });
    std::thread hostRestore ([&]
    {
        for (int i = 0; i < 100; ++i)
            fixture.processor->setCurrentProgram (i % 12);
    });
    // The main thread makes page switches while program changes run on another thread, so two
    // kinds of bulk change compete.
    for (int i = 0; i < 100; ++i)
        fixture.processor->switchPage (i % 2);

    hostRestore.join();
    automation.join();
    // The audio loop stops only after all changes have been made, so blocks keep running through
    // every one of them.
    running = false;
    audio.join();

    EXPECT_FALSE (fixture.engine.sawOverlappingCalls());
    EXPECT_FALSE (fixture.processor->isSuspended());
}
} // namespace
