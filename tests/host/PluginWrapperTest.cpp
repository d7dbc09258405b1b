/*
 * Tests PluginWrapper against a ProbeProcessor that logs each preparation, each processed block
 * size, which threads did the work and whether the callback lock was held. It then tests
 * RenderSession by rendering constant-input WAV files through the same probe. runBlock runs each
 * callback on a new thread, so the log can tell the audio side from the test thread. The probe
 * scales by its gain and copies input channel 0 to any extra output, so each output sample shows
 * which gain applied and whether bypass passed the input through. Render tests read the output
 * back through HostTestFolder and compare samples, logged sizes and leftover files.
 */
#include "HostTestFolder.h"
#include "PluginWrapper.h"
#include "ProbeProcessor.h"
#include "RenderSession.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
    // The wrapper owns the probe through the unique_ptr, and probe stays as a raw pointer so tests
    // can reach gain and suspend processing. log is declared first, so it is destroyed last, after
    // the wrapper has deleted the probe that writes to it.
    struct WrappedProbe
    {
        ProbeProcessor::Log log;
        ProbeProcessor* probe = new ProbeProcessor (log);
        PluginWrapper wrapper { std::unique_ptr<juce::AudioProcessor> (probe) };
    };

    // Runs one callback on a fresh thread and joins it, so processing happens off the test thread.
    // The buffer must hold at least numSamples samples per channel.
    void runBlock (PluginWrapper& wrapper, juce::AudioBuffer<float>& buffer, int numSamples)
    {
        std::thread audio ([&] { wrapper.processCallback (buffer.getArrayOfWritePointers(), numSamples); });
        audio.join();
    }

    // Values rise from 0.25 toward 0.75 without reaching it; with a length of 400, sample 200 is
    // 0.5. Because every sample is distinct, bypass can be checked sample by sample.
    std::vector<float> ramp (int length)
    {
        std::vector<float> samples ((size_t) length);
        for (int i = 0; i < length; ++i)
            samples[(size_t) i] = 0.25f + 0.5f * (float) i / (float) length;
        return samples;
    }
}

TEST (PluginWrapper, PreparesOnTheMainThreadWith1024BeforeAnyBlock)
{
    WrappedProbe p;
    p.wrapper.initialise (48000.0);

    ASSERT_EQ (p.log.preparations.size(), 1u);
    EXPECT_EQ (p.log.preparations[0].sampleRate, 48000.0);
    EXPECT_EQ (p.log.preparations[0].blockSize, 1024);
    EXPECT_EQ (p.log.preparations[0].thread, std::this_thread::get_id());
    EXPECT_FALSE (p.log.preparations[0].callbackLockHeld);
}

TEST (PluginWrapper, RepreparesUnderTheCallbackLockOnlyForBlocksLongerThanAnyPrepared)
{
    struct Case { std::vector<int> blocks; std::vector<int> preparedSizes; };
    // A block longer than every size prepared so far causes one re-preparation at exactly that
    // size; shorter or equal blocks run as they are. In the third case, 2048 re-prepares, 1500
    // fits, the second 2048 equals the largest and fits, and 4096 re-prepares, giving 1024, 2048
    // and 4096.
    const Case cases[] = {
        { { 512, 1024, 64 },            { 1024 } },
        { { 1025 },                     { 1024, 1025 } },
        { { 2048, 1500, 2048, 4096 },   { 1024, 2048, 4096 } },
        { { 1, 8192, 1 },               { 1024, 8192 } },
    };

    for (const auto& c : cases)
    {
        WrappedProbe p;
        p.wrapper.initialise (44100.0);
        // One 8192-sample buffer covers the longest block in any case, and each block uses only
        // the first size samples.
        juce::AudioBuffer<float> buffer (2, 8192);
        for (auto size : c.blocks)
            runBlock (p.wrapper, buffer, size);

        std::vector<int> prepared;
        for (const auto& preparation : p.log.preparations)
            prepared.push_back (preparation.blockSize);
        EXPECT_EQ (prepared, c.preparedSizes);
        EXPECT_EQ (p.log.processedSizes, c.blocks);

        // Only re-preparations, from index 1 on, happen inside the callback, so they must run on
        // the audio thread with the lock held. The first preparation comes from initialise and is
        // checked in the test above.
        for (size_t i = 1; i < p.log.preparations.size(); ++i)
        {
            EXPECT_TRUE (p.log.preparations[i].callbackLockHeld) << "re-preparation " << i;
            EXPECT_NE (p.log.preparations[i].thread, std::this_thread::get_id()) << "re-preparation " << i;
        }
        EXPECT_EQ (p.wrapper.largestPreparedSize(), c.preparedSizes.back());
    }
}

TEST (PluginWrapper, HoldsTheCallbackLockForTheWholeCallback)
{
    WrappedProbe p;
    p.wrapper.initialise (44100.0);
    juce::AudioBuffer<float> buffer (2, 256);
    runBlock (p.wrapper, buffer, 256);
    EXPECT_TRUE (p.log.callbackLockHeldInFirstBlock);
}

// The layout is mono in, stereo out. Suspending after initialise means the wrapper must skip
// processBlock and still zero both channels, which is checked by a magnitude of 0 over every
// channel and an empty size log.
TEST (PluginWrapper, SuspendedProcessorGivesSilenceOnEveryOutputWithoutProcessing)
{
    WrappedProbe p;
    ASSERT_TRUE (p.wrapper.setLayout ({ 1, 2 }));
    p.wrapper.initialise (44100.0);
    p.probe->suspendProcessing (true);

    juce::AudioBuffer<float> buffer (2, 300);
    for (int c = 0; c < 2; ++c)
        juce::FloatVectorOperations::fill (buffer.getWritePointer (c), 0.7f, 300);
    runBlock (p.wrapper, buffer, 300);

    EXPECT_EQ (buffer.getMagnitude (0, 300), 0.0f);
    EXPECT_TRUE (p.log.processedSizes.empty());
}

// Gain is set to 0.5 so that any processing would halve the ramp. Bypass must instead copy channel
// 0 through bit for bit and clear channel 1, which starts at 0.9 so that a missed clear shows.
TEST (PluginWrapper, MasterBypassPassesTheInputAndClearsTheExtraOutput)
{
    WrappedProbe p;
    ASSERT_TRUE (p.wrapper.setLayout ({ 1, 2 }));
    p.probe->gain->setValueNotifyingHost (0.5f);
    p.wrapper.initialise (44100.0);
    p.wrapper.setMasterBypass (true);

    const auto input = ramp (400);
    juce::AudioBuffer<float> buffer (2, 400);
    buffer.copyFrom (0, 0, input.data(), 400);
    juce::FloatVectorOperations::fill (buffer.getWritePointer (1), 0.9f, 400);
    runBlock (p.wrapper, buffer, 400);

    for (int i = 0; i < 400; ++i)
        ASSERT_EQ (buffer.getSample (0, i), input[(size_t) i]) << "sample " << i;
    EXPECT_EQ (buffer.getMagnitude (1, 0, 400), 0.0f);
    EXPECT_TRUE (p.log.processedSizes.empty());
}

TEST (PluginWrapper, RefusesALayoutThePluginRefuses)
{
    WrappedProbe p;
    // With the probe's layout rule, a mono output needs mono input and only mono and stereo
    // outputs exist, so 2 in with 1 out and 2 in with 6 out are both refused.
    EXPECT_FALSE (p.wrapper.setLayout ({ 2, 1 }));
    EXPECT_FALSE (p.wrapper.setLayout ({ 2, 6 }));
    EXPECT_TRUE (p.wrapper.setLayout ({ 1, 1 }));
    EXPECT_EQ (p.wrapper.layout().outputs, 1);
}

// The chunk must be exactly the probe's own getStateInformation bytes, with nothing added by the
// wrapper. Restoring it into a second probe and saving again must give the same bytes.
TEST (PluginWrapper, StateChunkIsTheProcessorsOwnBytesAndRestoresIntoAFreshInstance)
{
    WrappedProbe first;
    first.probe->gain->setValueNotifyingHost (0.3f);
    const auto chunk = first.wrapper.saveState();

    juce::MemoryBlock direct;
    first.probe->getStateInformation (direct);
    EXPECT_EQ (chunk, direct);

    WrappedProbe second;
    second.wrapper.restoreState (chunk);
    EXPECT_NEAR (second.probe->gain->get(), 0.3f, 1e-6f);
    EXPECT_EQ (second.wrapper.saveState(), chunk);
}

//==============================================================================
namespace
{
    /** A render through the probe, on a constant input so every output sample
        tells which gain and which road it went through. */
    struct ProbeRender
    {
        HostTestFolder temp;
        ProbeProcessor::Log log;
        juce::String error;
        std::vector<std::vector<float>> output;

        // Writes a constant 1.0 input of the given length and channel count at 44100 Hz, points
        // options at in.wav and out.wav in temp, and renders through a session that creates probes
        // writing to this log. Since the input is 1.0, each output sample equals the gain in force
        // for its block.
        bool run (RenderOptions options, int length = 2000, int channels = 1)
        {
            temp.writeWav ("in.wav", std::vector<std::vector<float>> ((size_t) channels, std::vector<float> ((size_t) length, 1.0f)), 44100.0);
            options.input = temp.file ("in.wav").getFullPathName();
            options.output = temp.file ("out.wav").getFullPathName();

            RenderSession session ([this] { return std::make_unique<ProbeProcessor> (log); }, nullptr);

            if (! session.run (options, error))
                return false;
            // Output is read only after a successful render; after a refusal it stays empty.
            output = HostTestFolder::readWav (temp.file ("out.wav")).channels;
            return true;
        }
    };
}

// With blocks of 100, sample 250 falls in the block covering 200 to 299, and the change is
// delivered before that block starts. Samples 0 to 199 therefore stay at 1.0 and everything from
// 200 on is 0.5. The listener must record exactly one change, made on a thread that is neither the
// test's nor the audio thread.
TEST (RenderSession, DeliversAutomationFromItsOwnThreadBeforeTheBlockContainingTheSample)
{
    ProbeRender render;
    RenderOptions options;
    options.blockSizes = { 100 };
    options.automation = { { 250, "gain", 0.5f } };
    std::thread::id mainThread = std::this_thread::get_id();
    ASSERT_TRUE (render.run (options)) << render.error;

    ASSERT_EQ (render.output.size(), 1u);
    for (int i = 0; i < 2000; ++i)
        ASSERT_FLOAT_EQ (render.output[0][(size_t) i], i < 200 ? 1.0f : 0.5f) << "sample " << i;

    ASSERT_EQ (render.log.gainChangeThreads.size(), 1u);
    EXPECT_NE (render.log.gainChangeThreads[0], mainThread);
    EXPECT_NE (render.log.gainChangeThreads[0], render.log.audioThread);
}

// Bypass follows the same block rule: the block holding sample 250 starts at 200. Before that
// block, the mono input passes through gain 0.5 to both outputs; from it on, bypass passes 1.0 on
// channel 0 and silence on the extra channel 1.
TEST (RenderSession, MasterBypassTakesOverFromTheBlockContainingItsSample)
{
    ProbeRender render;
    RenderOptions options;
    options.blockSizes = { 100 };
    options.initialValues = { { "gain", 0.5f } };
    options.bypassAt = 250;
    options.layoutName = "mono-stereo";
    ASSERT_TRUE (render.run (options)) << render.error;

    ASSERT_EQ (render.output.size(), 2u);
    for (int i = 0; i < 2000; ++i)
    {
        ASSERT_FLOAT_EQ (render.output[0][(size_t) i], i < 200 ? 0.5f : 1.0f) << "sample " << i;
        ASSERT_FLOAT_EQ (render.output[1][(size_t) i], i < 200 ? 0.5f : 0.0f) << "sample " << i;
    }
}

// Sizes cycle 3, 700, 1500 over 4000 samples. 3 + 700 + 1500 + 3 + 700 is 2906, which leaves 1094
// for the last block. Only 1500 exceeds the initial 1024, so there is exactly one re-preparation.
TEST (RenderSession, CyclesBlockSizesAndRepreparesForTheLongOne)
{
    ProbeRender render;
    RenderOptions options;
    options.blockSizes = { 3, 700, 1500 };
    ASSERT_TRUE (render.run (options, 4000)) << render.error;

    EXPECT_EQ (render.log.processedSizes, (std::vector<int> { 3, 700, 1500, 3, 700, 1094 }));
    ASSERT_EQ (render.log.preparations.size(), 2u);
    EXPECT_EQ (render.log.preparations[1].blockSize, 1500);
}

TEST (RenderSession, AppliesStateThenProgramThenSingleValuesBeforePreparation)
{
    struct Case { int program; std::vector<ParameterSetting> values; float expectedGain; };
    // The probe's setCurrentProgram sets gain to index times 0.25, so program 2 gives 0.5, and a
    // single value applied after the program overrides it.
    const Case cases[] = {
        { 2,  {},                  0.5f },   // program 2 of the probe is gain 0.5
        { 2,  { { "gain", 0.1f } }, 0.1f },
        { -1, { { "gain", 0.8f } }, 0.8f },
    };

    for (const auto& c : cases)
    {
        ProbeRender render;
        RenderOptions options;
        options.program = c.program;
        options.initialValues = c.values;
        ASSERT_TRUE (render.run (options)) << render.error;
        EXPECT_FLOAT_EQ (render.output[0][1000], c.expectedGain) << "program " << c.program;
    }
}

// The second render starts only from the first render's state file, so its gain of 0.3 can come
// only from the restored state, and the two saved state files must be byte-identical.
TEST (RenderSession, StateSavedAfterOneRenderRestoresTheSameStateInTheNext)
{
    ProbeRender first;
    RenderOptions options;
    options.initialValues = { { "gain", 0.3f } };
    options.stateOut = first.temp.file ("first.state").getFullPathName();
    ASSERT_TRUE (first.run (options)) << first.error;

    ProbeRender second;
    RenderOptions restore;
    restore.stateIn = options.stateOut;
    restore.stateOut = second.temp.file ("second.state").getFullPathName();
    ASSERT_TRUE (second.run (restore)) << second.error;

    juce::MemoryBlock a, b;
    ASSERT_TRUE (juce::File (options.stateOut).loadFileAsData (a));
    ASSERT_TRUE (juce::File (restore.stateOut).loadFileAsData (b));
    EXPECT_EQ (a, b);
    EXPECT_NEAR (second.output[0][1000], 0.3f, 1e-6f);
}

TEST (RenderSession, RefusalLeavesNoFileBehind)
{
    struct Case { const char* what; std::function<void (RenderOptions&, HostTestFolder&)> change; const char* messagePart; };
    // Each case breaks one input. The stereo layout fails against the one-channel input, and the
    // state and preset cases first create the bad file they point at.
    const Case cases[] = {
        { "no block sizes",      [] (RenderOptions& o, HostTestFolder&) { o.blockSizes.clear(); }, "block sizes must be 1 or more" },
        { "unknown name",        [] (RenderOptions& o, HostTestFolder&) { o.initialValues = { { "volume", 0.5f } }; }, "unknown parameter \"volume\"" },
        { "unknown automation",  [] (RenderOptions& o, HostTestFolder&) { o.automation = { { 5, "Gain", 0.5f } }; }, "unknown parameter \"Gain\"" },
        { "program too high",    [] (RenderOptions& o, HostTestFolder&) { o.program = 3; }, "program 3 does not exist" },
        { "layout mismatch",     [] (RenderOptions& o, HostTestFolder&) { o.layoutName = "stereo"; }, "takes 2 input" },
        { "state not a state",   [] (RenderOptions& o, HostTestFolder& t) { t.file ("junk").replaceWithText ("junk"); o.stateIn = t.file ("junk").getFullPathName(); }, "not a saved plug-in state" },
        { "state missing",       [] (RenderOptions& o, HostTestFolder& t) { o.stateIn = t.file ("none").getFullPathName(); }, "cannot read the state file" },
        { "preset unsupported",  [] (RenderOptions& o, HostTestFolder& t) { t.file ("p.pcxq").replaceWithText ("<x/>"); o.preset = t.file ("p.pcxq").getFullPathName(); }, "cannot load preset" },
    };

    for (const auto& c : cases)
    {
        ProbeRender render;
        RenderOptions options;
        options.stateOut = render.temp.file ("state.out").getFullPathName();
        c.change (options, render.temp);
        // The listing is taken after the case's change, so files that the change creates, such as
        // junk or p.pcxq, belong to the expected listing. A refused run must then add neither
        // out.wav nor state.out.
        const auto before = render.temp.listing();

        EXPECT_FALSE (render.run (options)) << c.what;
        EXPECT_TRUE (render.error.contains (c.messagePart)) << c.what << ": " << render.error;
        auto after = render.temp.listing();
        // in.wav is removed from both listings because run() writes it before the session can
        // refuse.
        after.removeString ("in.wav");
        auto expected = before;
        expected.removeString ("in.wav");
        EXPECT_EQ (after, expected) << c.what;
    }
}
