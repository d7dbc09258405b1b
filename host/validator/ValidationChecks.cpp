/*
 * Runs the validator's checks against a hosted plug-in, each check creating its own instances from
 * the context's plugin, driving them as a host would, and recording failures and notes in the
 * context's report. all() lists the checks with their names. The helpers in the anonymous
 * namespace create and prepare instances, fill and inspect buffers, pump the message loop, and run
 * further host threads while audio plays. Instances that get an editor, and the editors
 * themselves, are handed to context.closedEditors, which keeps them until the run ends. The
 * allocations check counts allocations inside processBlock and sorts each captured stack with
 * StackSymbols and KnownWrapperAllocations.
 */
#include "ValidationChecks.h"

#include "AllocationCounter.h"
#include "BackgroundAudio.h"
#include "ChannelLayout.h"
#include "ExpectedPlugin.h"
#include "KnownWrapperAllocations.h"
#include "StackSymbols.h"

#include <juce_gui_extra/juce_gui_extra.h>

#include <cmath>
#include <iostream>
#include <map>
#include <random>
#include <thread>

namespace juce
{
// JUCE's one-step message dispatch, which it does not declare publicly.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace
{
    // Passed as the maximum length to getName and getText, so names and value texts up to 1024
    // characters are compared whole.
    constexpr int longestText = 1024;

    // On failure the error is reported under the calling check's name and null comes back; every
    // caller returns or stops on null, so one failed creation ends that check.
    std::unique_ptr<juce::AudioPluginInstance> makeInstance (ValidationChecks::Context& context, const char* check,
                                                             double sampleRate, int blockSize)
    {
        juce::String error;
        auto instance = context.plugin.create (sampleRate, blockSize, error);
        if (instance == nullptr)
            context.report.fail (check, "cannot create an instance: " + error);
        return instance;
    }

    // The hosted instance records rate and size itself, and skips a preparation
    // whose rate and size it already holds, so nothing is set beforehand.
    void prepare (juce::AudioPluginInstance& instance, double sampleRate, int blockSize)
    {
        instance.prepareToPlay (sampleRate, blockSize);
    }

    // Writes uniform noise in [-0.5, 0.5) into the first numSamples of every channel; the buffer
    // must hold at least that many samples.
    void fillNoise (juce::AudioBuffer<float>& buffer, int numSamples, juce::Random& random)
    {
        for (int c = 0; c < buffer.getNumChannels(); ++c)
            for (int i = 0; i < numSamples; ++i)
                buffer.setSample (c, i, random.nextFloat() - 0.5f);
    }

    /** Index of the first output sample that is not finite, or -1. */
    int firstNonFinite (const juce::AudioBuffer<float>& buffer, int outputs, int numSamples)
    {
        // Only the first outputs channels are scanned, channel by channel, and the sample index
        // alone comes back, so a bad sample on channel 1 reports its position without the channel.
        for (int c = 0; c < outputs; ++c)
            for (int i = 0; i < numSamples; ++i)
                if (! std::isfinite (buffer.getSample (c, i)))
                    return i;
        return -1;
    }

    /** Runs one block as a host's audio callback does. */
    void processOne (juce::AudioPluginInstance& instance, juce::AudioBuffer<float>& buffer, int numSamples)
    {
        // The view points at the same channel data but claims only numSamples, so the plug-in sees
        // a block of exactly that size from a buffer allocated once at the largest size.
        juce::AudioBuffer<float> view (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), numSamples);
        juce::MidiBuffer midi;
        // Holding the callback lock, as JUCE's own audio callback does, keeps a prepare done under
        // the same lock from running in the middle of this block.
        const juce::ScopedLock callbackLock (instance.getCallbackLock());
        instance.processBlock (view, midi);
    }

    void pumpMessages (int milliseconds)
    {
        // Runs the message loop on the calling thread for the given time; every caller here is on
        // the message thread.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
    }

    /** Runs every message posted before this call: the queue is first in, first out,
        so once a marker posted now has run, so has everything ahead of it. */
    void runPostedMessages()
    {
        // The flag lives on this stack, and the loop does not return until the marker's lambda has
        // set it, so the lambda never outlives it.
        bool reached = false;
        juce::MessageManager::callAsync ([&reached] { reached = true; });
        while (! reached)
            pumpMessages (1);
    }

    // The bypass parameter is excluded by identity and the program parameter by its name, so a
    // plug-in parameter that is itself named "Program" is excluded too.
    bool isOwnParameter (juce::AudioPluginInstance& instance, juce::AudioProcessorParameter* parameter)
    {
        // The format wrappers add a bypass and a program parameter of their own.
        return parameter != instance.getBypassParameter()
            && parameter->getName (longestText) != "Program";
    }

    /** The plug-in's own parameters. Ask on the message thread: naming a
        parameter reads the format's controller, which only that thread may do. */
    std::vector<juce::AudioProcessorParameter*> ownParameters (juce::AudioPluginInstance& instance)
    {
        // Keeps the order of getParameters, so both instances of the same plug-in yield their
        // parameters in matching order.
        std::vector<juce::AudioProcessorParameter*> own;
        for (auto* parameter : instance.getParameters())
            if (isOwnParameter (instance, parameter))
                own.push_back (parameter);
        return own;
    }

    // Each value is normalised, in [0, 1), and goes through setValueNotifyingHost, so the host
    // side is told of every change as automation would be.
    void randomiseParameters (const std::vector<juce::AudioProcessorParameter*>& parameters, juce::Random& random)
    {
        for (auto* parameter : parameters)
            parameter->setValueNotifyingHost (random.nextFloat());
    }

    // Compares only over the shorter length: two blocks of 10 and 12 bytes that agree on their
    // first 10 give just "sizes 10 and 12", without a byte position.
    juce::String firstDifference (const juce::MemoryBlock& a, const juce::MemoryBlock& b)
    {
        const auto common = juce::jmin (a.getSize(), b.getSize());
        for (size_t i = 0; i < common; ++i)
            if (a[i] != b[i])
                return "sizes " + juce::String (a.getSize()) + " and " + juce::String (b.getSize())
                     + ", first difference at byte " + juce::String (i);
        return "sizes " + juce::String (a.getSize()) + " and " + juce::String (b.getSize());
    }

    /** Another host thread that keeps moving every parameter until stopped. */
    class AutomationLoop
    {
    public:
        // parameters and running are declared before thread, so both exist before the thread
        // starts reading them; the seed makes each loop's value sequence repeatable.
        AutomationLoop (juce::AudioPluginInstance& instance, juce::uint32 seed)
            : parameters (ownParameters (instance)),
              thread ([this, seed] {
                  juce::Random random ((juce::int64) seed);
                  while (running.load())
                  {
                      randomiseParameters (parameters, random);
                      // Counts completed passes over all parameters, read by the editor check
                      // while the loop still runs.
                      ++rounds;
                      std::this_thread::sleep_for (std::chrono::milliseconds (1));
                  }
              })
        {
        }

        // The loop tests running once per round, so the join waits at most for one pass over the
        // parameters and one 1 ms sleep.
        ~AutomationLoop()
        {
            running.store (false);
            thread.join();
        }

        std::atomic<long> rounds { 0 };

    private:
        const std::vector<juce::AudioProcessorParameter*> parameters;
        std::atomic<bool> running { true };
        std::thread thread;
    };

    /** Lets go of every foreign window embedded in the component and its children. */
    void releaseEmbeddedWindows (juce::Component& component)
    {
        // Children are handled before their parent; on Linux and BSD an XEmbedComponent detaches
        // its client window, and elsewhere nothing is done.
        for (auto* child : component.getChildren())
            releaseEmbeddedWindows (*child);
       #if JUCE_LINUX || JUCE_BSD
        if (auto* embedding = dynamic_cast<juce::XEmbedComponent*> (&component))
            embedding->removeClient();
       #endif
    }

    /** The instance's editor in a window of its own, as a host shows it. */
    class EditorWindow
    {
    public:
        // The window has no title-bar buttons and does not own the editor: the editor's lifetime
        // stays with the unique_ptr, and the window resizes itself to the editor's size.
        EditorWindow (juce::AudioProcessorEditor* editorToShow, ClosedEditors& keeper)
            : editor (editorToShow), closedEditors (keeper)
        {
            window = std::make_unique<juce::DocumentWindow> ("validator", juce::Colours::black, 0, true);
            window->setUsingNativeTitleBar (true);
            window->setContentNonOwned (editor.get(), true);
            window->setVisible (true);
        }

        /** Closes as a host does: the plug-in's window is let go first (as the
            format's window does first when deleted), then ours goes. The editor
            itself is handed to the keeper, which deletes it once no message
            can be dispatched any more (see ClosedEditors). */
        ~EditorWindow()
        {
            releaseEmbeddedWindows (*editor);
            window->clearContentComponent();
            window.reset();
            // Messages posted while the windows closed run before the editor changes hands, while
            // it is still alive.
            runPostedMessages();
            closedEditors.keep (std::move (editor));
        }

        // Valid only while this window lives; after destruction the editor belongs to the keeper.
        juce::AudioProcessorEditor& get() { return *editor; }

    private:
        std::unique_ptr<juce::AudioProcessorEditor> editor;
        ClosedEditors& closedEditors;
        std::unique_ptr<juce::DocumentWindow> window;
    };

    bool haveDisplay()
    {
        // A null primary display means there is no screen to open an editor on; the state check
        // then skips its editor and the editor check fails.
        return juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr;
    }
}

// Built once on first call; the checks appear in this order with the names reports use.
const std::vector<ValidationChecks::Check>& ValidationChecks::all()
{
    static const std::vector<Check> checks {
        { "description", &ValidationChecks::description },
        { "processing",  &ValidationChecks::processing },
        { "state",       &ValidationChecks::state },
        { "threads",     &ValidationChecks::threads },
        { "editor",      &ValidationChecks::editor },
        { "allocations", &ValidationChecks::allocations },
    };
    return checks;
}

//==============================================================================
void ValidationChecks::description (Context& context)
{
    constexpr auto check = "description";
    auto& report = context.report;
    // 44.1 kHz and 512 samples serve only to create and prepare; the description checked does not
    // depend on them.
    auto instance = makeInstance (context, check, 44100.0, 512);
    if (instance == nullptr)
        return;

    if (instance->getName() != ExpectedPlugin::name)
        report.fail (check, "name is \"" + instance->getName() + "\", expected \"" + ExpectedPlugin::name + "\"");

    // Parameters are named in the instance's order, leaving out the wrappers' bypass and program
    // parameters.
    juce::StringArray names;
    for (auto* parameter : instance->getParameters())
        if (isOwnParameter (*instance, parameter))
            names.add (parameter->getName (longestText));

    // A count mismatch is reported once with the full list of names found, so the report shows
    // what is there.
    if (names.size() != (int) ExpectedPlugin::parameterNames.size())
        report.fail (check, "parameter count " + juce::String (names.size()) + ", expected "
                            + juce::String (ExpectedPlugin::parameterNames.size()) + " (" + names.joinIntoString (", ") + ")");
    // Names are compared by position up to the shorter list: with one parameter missing in the
    // middle, every later position fails as well.
    for (int i = 0; i < juce::jmin (names.size(), (int) ExpectedPlugin::parameterNames.size()); ++i)
        if (names[i] != ExpectedPlugin::parameterNames[(size_t) i])
            report.fail (check, "parameter " + juce::String (i) + " is \"" + names[i] + "\", expected \""
                                + ExpectedPlugin::parameterNames[(size_t) i] + "\"");

    // LV2 declares one fixed set of ports: only the stereo layout can exist there.
    const bool fixedPorts = context.plugin.formatName() == "LV2";
    // A layout fails when its acceptance differs from the expected one, with the exception in the
    // next test for fixed LV2 ports.
    for (const auto& layout : ExpectedPlugin::layouts)
    {
        const bool accepted = instance->checkBusesLayoutSupported (ChannelLayout { layout.inputs, layout.outputs }.busesLayout());
        const auto text = ChannelLayout { layout.inputs, layout.outputs }.arrowText();

        if (accepted == layout.accepted)
            continue;
        // Only a refusal under LV2 of a layout expected accepted whose input count is not 2 is a
        // note; a 1 to 1 layout refused there is noted, a 2 to 2 refused one fails, and any layout
        // accepted against expectation fails.
        if (fixedPorts && layout.accepted && ! accepted && layout.inputs != 2)
            report.note (check, "layout " + text + " cannot be offered through fixed LV2 ports");
        else
            report.fail (check, "layout " + text + (accepted ? " accepted, expected refused" : " refused, expected accepted"));
    }

    // Latency and tail are read on a prepared instance, then resources are released before the
    // program list is read.
    prepare (*instance, 44100.0, 512);
    if (instance->getLatencySamples() != 0)
        report.fail (check, "latency " + juce::String (instance->getLatencySamples()) + " samples, expected none");
    if (instance->getTailLengthSeconds() != 0.0)
        report.fail (check, "tail " + juce::String (instance->getTailLengthSeconds()) + " s, expected none");

    const int programs = instance->getNumPrograms();
    if (programs != ExpectedPlugin::numPrograms)
        report.fail (check, "program count " + juce::String (programs) + ", expected " + juce::String (ExpectedPlugin::numPrograms));
    // Every reported program is checked for a name, whether or not the count matched.
    for (int i = 0; i < programs; ++i)
        if (instance->getProgramName (i).isEmpty())
            report.fail (check, "program " + juce::String (i) + " has no name");
    instance->releaseResources();

    report.note (check, juce::String (names.size()) + " parameters, " + juce::String (programs) + " programs");
}

//==============================================================================
void ValidationChecks::processing (Context& context)
{
    constexpr auto check = "processing";
    auto& report = context.report;
    constexpr int preparedSize = 512;
    constexpr int largestBlock = 8192;
    auto instance = makeInstance (context, check, 44100.0, preparedSize);
    if (instance == nullptr)
        return;

    // Seeded from the context so a run with the same seed repeats the same noise and block sizes.
    juce::Random random ((juce::int64) context.seed);
    const int outputs = instance->getTotalNumOutputChannels();
    // Enough channels for inputs and outputs alike, and room for the largest block, so no block
    // needs a new buffer.
    juce::AudioBuffer<float> buffer (juce::jmax (instance->getTotalNumInputChannels(), outputs), largestBlock);
    long blocks = 0;

    // A new rate comes without releaseResources in between, as hosts do.
    for (const double rate : { 44100.0, 48000.0, 88200.0, 96000.0 })
    {
        prepare (*instance, rate, preparedSize);
        // Edge sizes around the prepared 512 (511, 512, 513), sizes above it, and the largest,
        // 8192.
        const int fixedSizes[] = { 1, 2, 3, preparedSize - 1, preparedSize, preparedSize + 1, 4097, largestBlock };
        std::vector<int> sizes (std::begin (fixedSizes), std::end (fixedSizes));
        // nextInt (8192) gives 0 to 8191, so the 24 random sizes lie in 1 to 8192.
        for (int i = 0; i < 24; ++i)
            sizes.push_back (1 + random.nextInt (largestBlock));
        // A fresh engine seeded from the context shuffles the sizes the same way for a given seed
        // at every rate.
        std::shuffle (sizes.begin(), sizes.end(), std::mt19937 (context.seed));

        // Starts again at 512 for each rate, since the rate's prepare used that size. With sizes
        // 300, 4097 and 600, the 4097 block prepares again at 4097 and the 600 block then runs
        // without another prepare.
        int prepared = preparedSize;
        for (const int size : sizes)
        {
            // Neither format lets a host pass more than the prepared maximum (the
            // wrappers copy into buffers of that size), so a host with a longer
            // block prepares again first, from its audio callback.
            if (size > prepared)
            {
                const juce::ScopedLock callbackLock (instance->getCallbackLock());
                prepare (*instance, rate, size);
                prepared = size;
            }
            fillNoise (buffer, size, random);
            processOne (*instance, buffer, size);
            ++blocks;
            // Only output channels are judged; input channels beyond the outputs still hold the
            // noise written into them.
            const int bad = firstNonFinite (buffer, outputs, size);
            if (bad >= 0)
                report.fail (check, "at " + juce::String (rate) + " Hz, block of " + juce::String (size)
                                    + ": output sample " + juce::String (bad) + " not finite");
        }
    }

    // Bad input: each kind of bad sample, then plain noise again.
    struct BadInput { const char* name; float value; };
    // 1.0e-40 lies below the smallest normal float, so it is stored as a subnormal.
    const BadInput badInputs[] = {
        { "NaN",       std::numeric_limits<float>::quiet_NaN() },
        { "+infinity", std::numeric_limits<float>::infinity() },
        { "-infinity", -std::numeric_limits<float>::infinity() },
        { "subnormal", 1.0e-40f },
    };
    constexpr double rate = 48000.0;
    constexpr int block = 256;
    prepare (*instance, rate, block);

    for (const auto& bad : badInputs)
    {
        // Eight blocks per kind, each with its own pattern of bad samples among the noise.
        for (int b = 0; b < 8; ++b)
        {
            fillNoise (buffer, block, random);
            // Samples from b % 2 in steps of 1 + b are replaced: block 0 has every sample bad,
            // block 1 samples 1, 3, 5 and so on, block 2 samples 0, 3, 6, block 7 samples 1, 9,
            // 17.
            for (int c = 0; c < buffer.getNumChannels(); ++c)
                for (int i = b % 2; i < block; i += 1 + b)
                    buffer.setSample (c, i, bad.value);
            processOne (*instance, buffer, block);
            const int badSample = firstNonFinite (buffer, outputs, block);
            if (badSample >= 0)
                report.fail (check, juce::String (bad.name) + " input, block " + juce::String (b) + " of " + juce::String (block)
                                    + " at 48000 Hz: output sample " + juce::String (badSample) + " not finite");
        }

        // Two seconds of noise: the last quarter second must be finite and not silent.
        double sumOfSquares = 0.0;
        long tailSamples = 0;
        bool finite = true;
        // 2 × 48000 / 256 = 375 blocks of noise after each kind of bad input.
        const int recoveryBlocks = (int) (2.0 * rate / block);
        for (int b = 0; b < recoveryBlocks; ++b)
        {
            fillNoise (buffer, block, random);
            processOne (*instance, buffer, block);
            // Finiteness is required over all 375 blocks, not only the measured tail.
            finite = finite && firstNonFinite (buffer, outputs, block) < 0;
            // 0.25 × 48000 / 256 = 46.875 truncates to 46, so the last 46 blocks, from block 329
            // on, feed the RMS.
            if (b >= recoveryBlocks - (int) (0.25 * rate / block))
            {
                for (int c = 0; c < outputs; ++c)
                    for (int i = 0; i < block; ++i)
                        sumOfSquares += juce::square ((double) buffer.getSample (c, i));
                tailSamples += outputs * block;
            }
        }
        // jmax avoids dividing by zero when there are no outputs; the RMS is then 0 and fails the
        // threshold below.
        const auto rms = std::sqrt (sumOfSquares / juce::jmax (1L, tailSamples));
        // For comparison, noise uniform on [-0.5, 0.5) has an RMS of about 0.29, far above the
        // 1.0e-3 threshold.
        if (! finite || ! std::isfinite (rms) || rms < 1.0e-3)
            report.fail (check, "no recovery after " + juce::String (bad.name) + " input: output RMS " + juce::String (rms)
                                + " two seconds later" + (finite ? "" : ", with samples not finite"));
    }

    // The count covers the 4 rates × 32 sizes = 128 blocks; bad-input and recovery blocks are not
    // counted.
    instance->releaseResources();
    report.note (check, juce::String (blocks) + " blocks of 1 to " + juce::String (largestBlock) + " samples at four rates, and bad input");
}

//==============================================================================
void ValidationChecks::state (Context& context)
{
    constexpr auto check = "state";
    auto& report = context.report;
    // Offset from the context seed so this check's values differ from those of the other checks.
    juce::Random random ((juce::int64) context.seed + 1);

    auto first = makeInstance (context, check, 48000.0, 512);
    auto second = makeInstance (context, check, 48000.0, 512);
    // If the first creation fails, the second is still attempted and may report its own failure
    // before the check ends.
    if (first == nullptr || second == nullptr)
        return;
    prepare (*first, 48000.0, 512);
    prepare (*second, 48000.0, 512);

    // Only the first instance's parameters are moved; later they also produce the four states for
    // the threaded restores.
    const auto firstParameters = ownParameters (*first);
    randomiseParameters (firstParameters, random);
    juce::MemoryBlock saved, resaved;
    // Saved from the first, restored into the fresh second, then saved again from the second:
    // equal bytes mean the state round-trips.
    first->getStateInformation (saved);
    second->setStateInformation (saved.getData(), (int) saved.getSize());
    second->getStateInformation (resaved);

    // Some formats report restored values to the host only from the next
    // processed block, through the message thread.
    juce::AudioBuffer<float> settle (juce::jmax (second->getTotalNumInputChannels(), second->getTotalNumOutputChannels()), 512);
    // Twenty silent blocks of 512, each followed by 10 ms of messages, about 200 ms in all, before
    // comparing.
    for (int block = 0; block < 20; ++block)
    {
        settle.clear();
        processOne (*second, settle, 512);
        pumpMessages (10);
    }

    if (saved != resaved)
        report.fail (check, "state restored into a fresh instance saves differently: " + firstDifference (saved, resaved));

    // Compared as the host shows them: a switch or a choice keeps only the
    // step it snapped to, not the raw number it was given. JUCE's LV2 hosting
    // does not refresh its parameter objects after a state restore, so there
    // only the saved bytes above can tell.
    const bool hostSeesRestoredValues = context.plugin.formatName() != "LV2";
    int stale = 0;
    for (auto* parameter : first->getParameters())
    {
        // The twin is found by index, which holds because both instances come from the same
        // plug-in with the same parameter list.
        auto* twin = second->getParameters()[parameter->getParameterIndex()];
        const auto savedText = parameter->getText (parameter->getValue(), longestText);
        const auto restoredText = twin->getText (twin->getValue(), longestText);
        // Texts are computed first; wrapper parameters and matching texts are then skipped.
        if (! isOwnParameter (*first, parameter) || savedText == restoredText)
            continue;
        ++stale;
        if (hostSeesRestoredValues)
            report.fail (check, "parameter " + parameter->getName (longestText) + " restored as \"" + restoredText
                                + "\", saved as \"" + savedText + "\"");
    }
    if (! hostSeesRestoredValues && stale > 0)
        report.note (check, juce::String (stale) + " parameter(s) not refreshed on the host side after the restore");

    // A host restoring state from a thread of its own while audio runs and the editor is open.
    // Kept to the end of the run: it gets an editor (see ClosedEditors).
    auto* live = context.closedEditors.keep (makeInstance (context, check, 48000.0, 256));
    // Without a live instance the threaded part is skipped; the results above stand.
    if (live == nullptr)
        return;
    prepare (*live, 48000.0, 256);

    // Four states, each from a new random setting of the first instance's parameters.
    std::vector<juce::MemoryBlock> states;
    for (int i = 0; i < 4; ++i)
    {
        randomiseParameters (firstParameters, random);
        states.emplace_back();
        first->getStateInformation (states.back());
    }

    // Without a display or an editor the restores still run, only with the editor closed.
    std::unique_ptr<EditorWindow> window;
    if (haveDisplay() && live->hasEditor())
        if (auto* editor = live->createEditorIfNeeded())
            window = std::make_unique<EditorWindow> (editor, context.closedEditors);

    {
        BackgroundAudio audio (*live, 256);
        std::atomic<bool> done { false };
        // Cycles through the four states ten times each, 40 restores, from a thread that is
        // neither the message nor the audio thread.
        std::thread restorer ([&] {
            for (int round = 0; round < 40; ++round)
                live->setStateInformation (states[(size_t) round % states.size()].getData(),
                                           (int) states[(size_t) round % states.size()].getSize());
            done.store (true);
        });
        // The message thread keeps dispatching while the restorer works, so the editor and
        // anything the restores post keep being served.
        while (! done.load())
            pumpMessages (10);
        restorer.join();
        // A last 100 ms lets messages from the final restore run before audio stops.
        pumpMessages (100);
        audio.stop();

        if (audio.nonFiniteSamples() > 0)
            report.fail (check, juce::String (audio.nonFiniteSamples()) + " output samples not finite while state was restored from another thread");
    }
    // The editor closes before the final state is read.
    window.reset();

    juce::MemoryBlock afterRestores;
    live->getStateInformation (afterRestores);
    // 39 % 4 = 3: the fourth state was the last one set.
    const auto& lastSet = states[(size_t) 39 % states.size()];
    if (afterRestores != lastSet)
        report.fail (check, "after restores from another thread the state is not the last one set: " + firstDifference (lastSet, afterRestores));

    report.note (check, "saved " + juce::String (saved.getSize()) + " bytes; 40 restores from another thread"
                        + (haveDisplay() ? " with the editor open" : " (no display: editor not opened)"));
}

//==============================================================================
void ValidationChecks::threads (Context& context)
{
    constexpr auto check = "threads";
    auto& report = context.report;
    // Each of the two threads sets every parameter this many times.
    constexpr int rounds = 300;
    // Blocks of 32 samples make many audio callbacks during the rounds.
    auto instance = makeInstance (context, check, 44100.0, 32);
    if (instance == nullptr)
        return;
    prepare (*instance, 44100.0, 32);

    const auto parameters = ownParameters (*instance);
    BackgroundAudio audio (*instance, 32);
    // The second setter has its own seed, so both threads write different values into the same
    // parameters at once.
    std::thread other ([&] {
        juce::Random random ((juce::int64) context.seed + 2);
        for (int round = 0; round < rounds; ++round)
            randomiseParameters (parameters, random);
    });

    // A loaded machine may give the audio thread no time at all during the
    // rounds: keep changing parameters until it has run some blocks too
    // (30 s at most, so a plug-in that never finishes one still fails).
    constexpr long minimumBlocks = 16;
    // The counter is in milliseconds: 30 s from now.
    const auto deadline = juce::Time::getMillisecondCounter() + 30000;
    juce::Random random ((juce::int64) context.seed + 3);
    // Past 300 rounds, this thread continues only while fewer than 16 blocks have run and the
    // deadline has not passed: with 5 blocks after 300 rounds, it goes on until 16 blocks or 30 s.
    for (int round = 0; round < rounds
                        || (audio.blocksProcessed() < minimumBlocks && juce::Time::getMillisecondCounter() < deadline);
         ++round)
    {
        randomiseParameters (parameters, random);
        // One millisecond of messages every tenth round keeps messages from the changes from
        // piling up.
        if (round % 10 == 0)
            pumpMessages (1);
    }
    // The other thread finishes while audio still runs, so all its changes meet the audio thread.
    other.join();
    pumpMessages (50);
    audio.stop();

    if (audio.blocksProcessed() == 0)
        report.fail (check, "no block was processed while parameters changed");
    if (audio.nonFiniteSamples() > 0)
        report.fail (check, juce::String (audio.nonFiniteSamples()) + " output samples not finite while parameters changed");
    instance->releaseResources();

    report.note (check, "every parameter set " + juce::String (2 * rounds) + " times from two threads during "
                        + juce::String (audio.blocksProcessed()) + " blocks of 32");
}

//==============================================================================
void ValidationChecks::editor (Context& context)
{
    constexpr auto check = "editor";
    auto& report = context.report;
    // Unlike the state check, which only skips its editor, here a missing display fails.
    if (! haveDisplay())
    {
        report.fail (check, "no display to open the editor on");
        return;
    }

    // Totals over the three openings, reported at the end.
    int sizesTried = 0;
    long automationRounds = 0, blocks = 0, nonFiniteSamples = 0;

    // Each opening has an instance of its own: a closed editor stays, with its
    // instance, until the run ends (see ClosedEditors), and an instance hands
    // out one editor at a time.
    for (int opening = 0; opening < 3; ++opening)
    {
        auto* instance = context.closedEditors.keep (makeInstance (context, check, 48000.0, 256));
        if (instance == nullptr)
            return;
        prepare (*instance, 48000.0, 256);
        // No editor is judged once, from the first instance, and ends the check.
        if (! instance->hasEditor())
        {
            report.fail (check, "the plug-in has no editor");
            return;
        }

        // Audio and automation start before the editor exists, so it opens, resizes and closes
        // under both.
        BackgroundAudio audio (*instance, 256);
        // The seed differs per opening, so each opening moves the parameters differently.
        AutomationLoop automation (*instance, context.seed + 4 + (juce::uint32) opening);

        auto* created = instance->createEditorIfNeeded();
        if (created == nullptr)
        {
            report.fail (check, "opening " + juce::String (opening + 1) + ": no editor was created");
            // Ends the openings, but the totals gathered so far are still judged and reported.
            break;
        }

        {
            // The window's scope closes the editor before the tallies below, while audio and
            // automation still run.
            EditorWindow window (created, context.closedEditors);
            // 200 ms of messages let the editor open and lay itself out before its size is read.
            pumpMessages (200);
            auto& editor = window.get();
            const int baseWidth = editor.getWidth(), baseHeight = editor.getHeight();
            if (baseWidth <= 0 || baseHeight <= 0)
                report.fail (check, "editor opened with size " + juce::String (baseWidth) + "x" + juce::String (baseHeight));

            // The size is scaled and finally set back: a 400 × 300 editor is asked for 300 × 225,
            // 400 × 300, 500 × 375, 600 × 450, 800 × 600 and 400 × 300.
            for (const double scale : { 0.75, 1.0, 1.25, 1.5, 2.0, 1.0 })
            {
                const int width = juce::roundToInt (baseWidth * scale), height = juce::roundToInt (baseHeight * scale);
                editor.setSize (width, height);
                pumpMessages (100);
                ++sizesTried;
                // Only a non-positive size fails; an editor that keeps another positive size than
                // the one asked for passes.
                if (editor.getWidth() <= 0 || editor.getHeight() <= 0)
                    report.fail (check, "asked for " + juce::String (width) + "x" + juce::String (height) + ", got "
                                        + juce::String (editor.getWidth()) + "x" + juce::String (editor.getHeight()));
            }
        }

        // The audio and the automation go on while the editor closes.
        pumpMessages (100);
        // Audio is stopped before its tallies are read; the automation loop is stopped by its
        // destructor at the end of the iteration.
        audio.stop();
        automationRounds += automation.rounds.load();
        blocks += audio.blocksProcessed();
        nonFiniteSamples += audio.nonFiniteSamples();
    }

    if (nonFiniteSamples > 0)
        report.fail (check, juce::String (nonFiniteSamples) + " output samples not finite while the editor was used");
    report.note (check, "opened and closed 3 times, " + juce::String (sizesTried) + " sizes, "
                        + juce::String (automationRounds) + " automation rounds, "
                        + juce::String (blocks) + " blocks");
}

//==============================================================================
void ValidationChecks::allocations (Context& context)
{
    constexpr auto check = "allocations";
    auto& report = context.report;
    // Without counting the check is not judged rather than failed.
    if (! AllocationCounter::isAvailable())
    {
        report.notJudged (check, "allocations cannot be counted in this build (the sanitizer's allocator is not ours to count)");
        return;
    }

    // All block sizes stay within 1024, so no block needs a new prepare.
    constexpr int preparedSize = 1024;
    auto instance = makeInstance (context, check, 48000.0, preparedSize);
    if (instance == nullptr)
        return;
    prepare (*instance, 48000.0, preparedSize);

    juce::Random random ((juce::int64) context.seed + 5);
    // The prepared size first, then small and power-of-two sizes, one below the maximum, the
    // maximum, and 100 random sizes in 1 to 1024: 110 blocks.
    std::vector<int> sizes { preparedSize, 1, 2, 32, 64, 128, 256, 512, preparedSize - 1, preparedSize };
    for (int i = 0; i < 100; ++i)
        sizes.push_back (1 + random.nextInt (preparedSize));

    const int channels = juce::jmax (instance->getTotalNumInputChannels(), instance->getTotalNumOutputChannels());
    // Noise is made once and copied into the processing buffer per block, so each block starts
    // from the same input.
    juce::AudioBuffer<float> noise (channels, preparedSize), buffer (channels, preparedSize);
    fillNoise (noise, preparedSize, random);

    // One per block that allocated: the block's index and size, the count, and the stacks captured
    // for it.
    struct Finding
    {
        int block, size;
        long count;
        std::vector<AllocationCounter::Stack> stacks;
    };
    std::vector<Finding> findings;
    // At most one finding per block, so the reserve covers every case.
    findings.reserve (sizes.size());

    // Processing runs on a thread of its own, as a host's audio thread does; findings are read
    // only after the join.
    std::thread audioThread ([&] {
        juce::MidiBuffer midi;
        for (size_t b = 0; b < sizes.size(); ++b)
        {
            const int size = sizes[b];
            for (int c = 0; c < channels; ++c)
                buffer.copyFrom (c, 0, noise, c, 0, size);
            juce::AudioBuffer<float> view (buffer.getArrayOfWritePointers(), channels, size);
            // Stacks are cleared before each block so those read afterwards belong to this block
            // alone.
            AllocationCounter::forgetStacks();

            long count = 0;
            {
                // The lock is taken before counting starts, so taking it is not counted; the count
                // is read before the scope ends.
                const juce::ScopedLock callbackLock (instance->getCallbackLock());
                AllocationCounter::Scope counting;
                instance->processBlock (view, midi);
                count = counting.count();
            }

            // Outside the counted scope this thread may allocate again.
            if (count > 0)
            {
                // Copying the stacks allocates, which is why it waits until counting has stopped.
                Finding finding { (int) b, size, count, {} };
                for (int i = 0; i < AllocationCounter::numStacks(); ++i)
                    finding.stacks.push_back (AllocationCounter::stack (i));
                findings.push_back (std::move (finding));
            }
        }
    });
    audioThread.join();

    std::map<juce::String, long> known;
    long hostAllocations = 0;
    // Allocations under a stripped plug-in binary: no frame there has a name,
    // so the wrapper's own cannot be told from the plug-in's.
    long unnamed = 0;
    int blocksUnnamed = 0;
    juce::StringArray strippedBinaries;
    for (const auto& finding : findings)
    {
        // Allocations beyond the captured stacks start out unexplained: a count of 5 with 3 stacks
        // gives 2 before any stack is looked at.
        long unexplained = finding.count - (long) finding.stacks.size();
        juce::StringArray unexplainedStacks;
        bool blockUnnamed = false;
        for (const auto& stack : finding.stacks)
        {
            // The hosting side of this program is not the plug-in under test.
            if (! StackSymbols::passesThroughPlugin (stack.frames, stack.numFrames))
            {
                ++hostAllocations;
                continue;
            }
            // Any stripped plug-in binary on the stack makes the allocation unnamed: neither
            // excused nor blamed.
            if (const auto stripped = StackSymbols::strippedPluginBinaries (stack.frames, stack.numFrames); ! stripped.isEmpty())
            {
                ++unnamed;
                blockUnnamed = true;
                strippedBinaries.mergeArray (stripped);
                continue;
            }
            const auto pluginFrames = StackSymbols::describePlugin (stack.frames, stack.numFrames);
            // When a framework update changes the wrappers, this shows the stacks to recognise.
            if (juce::SystemStats::getEnvironmentVariable ("CORVANTHIL_VALIDATE_SHOW_STACKS", {}).isNotEmpty())
                std::cerr << "allocation stack in the plug-in:\n  " << pluginFrames.joinIntoString ("\n  ") << std::endl;
            // A stack matching a known wrapper allocation is tallied under its explanation instead
            // of failing.
            if (const auto* entry = KnownWrapperAllocations::explain (pluginFrames))
            {
                ++known[entry->explanation];
                continue;
            }
            // The whole stack, innermost first, names the caller reported for an unexplained
            // allocation.
            const auto functions = StackSymbols::describe (stack.frames, stack.numFrames);
            ++unexplained;
            // Skip the allocator's own frames and name the code that asked.
            juce::StringArray callers;
            // Name the code that asked, not the allocator and library frames under it.
            for (const auto& function : functions)
            {
                // Allocator entry points, the counter's own hook and standard-library frames are
                // skipped by name.
                const bool library = function.startsWith ("malloc") || function.startsWith ("calloc")
                                  || function.startsWith ("realloc") || function.startsWith ("operator new")
                                  || function.contains ("noteAllocation") || function.startsWith ("std::")
                                  || function.contains (" std::") || function.startsWith ("__gnu_cxx");
                // At most four caller names, each cut at its first "(": "foo::process(float*)"
                // becomes "foo::process".
                if (callers.size() < 4 && ! library)
                    callers.add (function.upToFirstOccurrenceOf ("(", false, false));
            }
            unexplainedStacks.add (callers.joinIntoString (" <- "));
        }

        // A block counts once however many of its stacks were unnamed.
        blocksUnnamed += blockUnnamed ? 1 : 0;
        // One failure per block, naming the unexplained callers when any stack was captured.
        if (unexplained > 0)
            report.fail (check, juce::String (unexplained) + " allocation(s) on the audio thread in block " + juce::String (finding.block)
                                + " of " + juce::String (finding.size) + " samples (prepared " + juce::String (preparedSize) + ")"
                                + (unexplainedStacks.isEmpty() ? juce::String() : ": " + unexplainedStacks.joinIntoString ("; ")));
    }

    if (hostAllocations > 0)
        report.note (check, juce::String (hostAllocations) + " allocation(s) by the hosting side, none of them in the plug-in");
    // The map keeps explanations in sorted order, one note each.
    for (const auto& [explanation, count] : known)
        report.note (check, "known framework fault, " + juce::String (count) + " block(s): " + explanation);
    instance->releaseResources();

    const auto blocks = juce::String ((int) sizes.size()) + " blocks of 1 to " + juce::String (preparedSize) + " samples";
    // With no unnamed allocations the count is noted; otherwise the not-judged note stands beside
    // any failures already reported.
    if (unnamed == 0)
    {
        report.note (check, blocks + " counted");
        return;
    }
    report.notJudged (check, juce::String (unnamed) + " allocation(s) on the audio thread, in " + juce::String (blocksUnnamed)
                             + " of " + blocks + ", passed through " + strippedBinaries.joinIntoString (", ")
                             + ", which is stripped (no symbol table, no debug information, as packages ship it): "
                               "without function names the framework wrapper's known per-block allocations cannot be "
                               "told apart from the plug-in's own, so none of them was excused or blamed. "
                               "Validate an unstripped build of the same source to judge them.");
}
