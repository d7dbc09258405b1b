#include "RenderSession.h"

#include "AudioFileIO.h"
#include "AudioInput.h"
#include "AutomationThread.h"
#include "ChannelLayout.h"
#include "DemoPhrase.h"
#include "ParameterLookup.h"
#include "ParameterValueText.h"
#include "PathDescription.h"
#include "PluginWrapper.h"

#include "plugin/BoundedFileReader.h"
#include "plugin/BoundedXmlParser.h"

#include <cmath>
#include <cstring>
#include <thread>

namespace
{
    juce::File resolve (const juce::String& path)
    {
        return juce::File::getCurrentWorkingDirectory().getChildFile (path);
    }

    std::unique_ptr<AudioInput> openInput (const juce::String& input, juce::String& error)
    {
        if (input == "demo")
            return AudioInput::fromBuffer (DemoPhrase::create(), DemoPhrase::sampleRate, "demo");
        return AudioInput::open (resolve (input), error);
    }

    bool chooseLayout (const RenderOptions& options, int inputChannels, ChannelLayout& layout, juce::String& error)
    {
        if (options.layoutName.isEmpty())
        {
            // The input decides: as many outputs as inputs, and the plug-in says whether it takes that.
            layout = { inputChannels, inputChannels };
            return true;
        }

        ChannelLayout::fromName (options.layoutName, layout);
        if (layout.inputs != inputChannels)
        {
            error = "layout " + options.layoutName + " takes " + juce::String (layout.inputs)
                  + " input channel(s), but the input has " + juce::String (inputChannels);
            return false;
        }
        return true;
    }

    juce::String knownParameterNames (juce::AudioProcessor& processor)
    {
        juce::StringArray names;
        for (auto* parameter : processor.getParameters())
            names.add (parameter->getName (ParameterLookup::longestText));
        return names.joinIntoString (", ");
    }

    bool findParameter (juce::AudioProcessor& processor, const juce::String& name,
                        juce::AudioProcessorParameter*& parameter, juce::String& error)
    {
        parameter = ParameterLookup::findByName (processor, name);
        if (parameter == nullptr)
            error = "unknown parameter \"" + name + "\" (known: " + knownParameterNames (processor) + ")";
        return parameter != nullptr;
    }

    /** The parameter a setting names and the normalised value it asks for. */
    bool resolveSetting (juce::AudioProcessor& processor, const juce::String& name, float value,
                         const juce::String& valueText, juce::AudioProcessorParameter*& parameter,
                         float& normalised, juce::String& error)
    {
        if (! findParameter (processor, name, parameter, error))
            return false;
        normalised = value;
        return valueText.isEmpty() || ParameterValueText::toNormalised (*parameter, valueText, normalised, error);
    }

    /** Refuses a name the run would write that ends in "/", "/." or "/..":
        such a name can only be a folder. Resolved, it would lose that ending
        and write a file where a folder was meant: newdir/ would become a file
        newdir, and x.wav/ would replace x.wav. */
    bool checkNamesAFile (const juce::String& path, juce::String& error)
    {
        // The whole name when it has no "/".
        const auto last = path.fromLastOccurrenceOf ("/", false, false);
        if (last.isNotEmpty() && last != "." && last != "..")
            return true;
        const auto ending = path.containsChar ('/') ? "/" + last : last;
        error = "cannot write " + path + ": a name ending in \"" + ending + "\" names a folder, not a file; give a file name";
        return false;
    }

    /** The automation given on the command line that comes at or after `sample`, as it was given. */
    juce::StringArray automationFrom (const RenderOptions& options, juce::int64 sample)
    {
        juce::StringArray late;
        for (const auto& event : options.automation)
            if (event.sample >= sample)
                late.add ("--at " + juce::String (event.sample) + ":" + event.parameterName + "=" + event.valueText);
        if (options.bypassAt >= sample)
            late.add ("--bypass-at " + juce::String (options.bypassAt));
        return late;
    }

    /** Refuses automation at or past the end of an input `length` samples
        long: it would never be applied, and the render would pass for one
        that had it. */
    bool checkAutomationWithin (const RenderOptions& options, const AudioInput& input, juce::int64 length, juce::String& error)
    {
        const auto late = automationFrom (options, length);
        if (late.isEmpty())
            return true;
        error = input.name() + " is " + juce::String (length) + " samples long"
              + (length > 0 ? " (0 to " + juce::String (length - 1) + ")" : juce::String())
              + ", so automation at or past sample " + juce::String (length) + " would never be applied: "
              + late.joinIntoString (", ") + "; nothing was written";
        return false;
    }

    struct NamedFile
    {
        const char* role;
        juce::String path;
    };

    /** Refuses a run in which a file it writes is one it reads, or both files
        it writes are one: the finished output would replace the recording, the
        preset or the other result. Links and hard links count as the same file. */
    bool checkDistinctFiles (const RenderOptions& options, juce::String& error)
    {
        std::vector<NamedFile> written { { "the output", options.output } };
        if (options.stateOut.isNotEmpty())
            written.push_back ({ "the state output", options.stateOut });

        std::vector<NamedFile> others;
        if (options.input != "demo")
            others.push_back ({ "the input", options.input });
        if (options.stateIn.isNotEmpty())
            others.push_back ({ "the state read by --state-in", options.stateIn });
        if (options.preset.isNotEmpty())
            others.push_back ({ "the preset", options.preset });
        others.insert (others.end(), written.begin(), written.end());

        for (size_t w = 0; w < written.size(); ++w)
            for (const auto& other : others)
                if (std::strcmp (other.role, written[w].role) != 0
                    && AudioFileIO::isSameFile (resolve (written[w].path), resolve (other.path)))
                {
                    error = written[w].role + juce::String (" ") + resolve (written[w].path).getFullPathName()
                          + " is " + other.role + " itself; choose another file";
                    return false;
                }
        return true;
    }

    struct TimedChange
    {
        juce::int64 sample;
        AutomationThread::Change change;
    };

    struct BlockResult
    {
        enum class Outcome { complete, readFailed, writeFailed };
        Outcome outcome = Outcome::complete;
        float peak = 0.0f;
    };

    /** The audio thread's side of a render: the input is read, processed and
        written one block at a time, blocks cycled through the given sizes,
        automation handed to its thread before the block it falls in. */
    BlockResult renderBlocks (PluginWrapper& wrapper, const RenderOptions& options,
                              const std::vector<TimedChange>& automation,
                              AudioInput& input, AudioFileIO::FloatWavWriter& output)
    {
        const auto& layout = wrapper.layout();
        const int channels = juce::jmax (layout.inputs, layout.outputs);
        const int longestBlock = *std::max_element (options.blockSizes.begin(), options.blockSizes.end());
        juce::AudioBuffer<float> fromFile (input.numChannels(), longestBlock);
        juce::AudioBuffer<float> block (channels, longestBlock);
        juce::AudioBuffer<float> toFile (layout.outputs, longestBlock);
        AutomationThread automationThread;
        std::vector<AutomationThread::Change> due;
        size_t nextChange = 0;
        size_t nextSize = 0;
        // A file whose writer could not know its length is read until the
        // decoder runs dry; the last block is then as long as what was left.
        const bool toTheEnd = ! input.lengthIsKnown();
        const juce::int64 length = input.length();
        BlockResult result;

        for (juce::int64 position = 0; toTheEnd || position < length;)
        {
            const auto wanted = toTheEnd ? options.blockSizes[nextSize]
                                         : (int) juce::jmin ((juce::int64) options.blockSizes[nextSize], length - position);
            nextSize = (nextSize + 1) % options.blockSizes.size();
            const int numSamples = input.read (fromFile, wanted);
            if (numSamples < 0)
                return { BlockResult::Outcome::readFailed, result.peak };
            if (numSamples == 0)
                break;
            const auto blockEnd = position + numSamples;

            due.clear();
            while (nextChange < automation.size() && automation[nextChange].sample < blockEnd)
                due.push_back (automation[nextChange++].change);
            automationThread.deliver (due);

            wrapper.setMasterBypass (options.bypass || (options.bypassAt >= 0 && options.bypassAt < blockEnd));

            block.clear();
            for (int channel = 0; channel < layout.inputs; ++channel)
                block.copyFrom (channel, 0, fromFile, channel, 0, numSamples);

            wrapper.processCallback (block.getArrayOfWritePointers(), numSamples);

            for (int channel = 0; channel < layout.outputs; ++channel)
            {
                toFile.copyFrom (channel, 0, block, channel, 0, numSamples);
                result.peak = juce::jmax (result.peak, toFile.getMagnitude (channel, 0, numSamples));
            }
            if (! output.write (toFile, numSamples))
                return { BlockResult::Outcome::writeFailed, result.peak };
            position = blockEnd;
        }
        return result;
    }

    /** Whether a load changes what a fresh instance keeps, once every one of
        its parameters has been moved away from where it was. A load that
        changes nothing in the instance being set up may just hold what that
        one holds already (its defaults, say); it cannot also hold what this
        one holds, so a load the plug-in takes anything from changes one of
        the two, and one it ignores changes neither. What an instance keeps is
        what it saves: its state chunk. */
    bool changesAnotherInstance (const ProcessorFactory& makeProcessor,
                                 const std::function<void (juce::AudioProcessor&)>& load)
    {
        auto other = makeProcessor();
        for (auto* parameter : other->getParameters())
            parameter->setValueNotifyingHost (parameter->getValue() < 0.5f ? 1.0f : 0.0f);

        juce::MemoryBlock before, after;
        other->getStateInformation (before);
        load (*other);
        other->getStateInformation (after);
        return after != before;
    }

    juce::String decibels (float peak)
    {
        return peak > 0.0f ? juce::String (juce::Decibels::gainToDecibels (peak, -1000.0f), 1) : juce::String ("-inf");
    }
}

RenderSession::RenderSession (ProcessorFactory factory, PresetLoader presetLoader)
    : makeProcessor (std::move (factory)), loadPreset (std::move (presetLoader))
{
}

bool RenderSession::run (const RenderOptions& options, juce::String& error)
{
    if (options.blockSizes.empty() || *std::min_element (options.blockSizes.begin(), options.blockSizes.end()) < 1)
    {
        error = "block sizes must be 1 or more";
        return false;
    }

    const auto startTime = juce::Time::getMillisecondCounterHiRes();
    // What the plug-in did with the files it was given, for the summary.
    juce::StringArray notes;
    if (! checkNamesAFile (options.output, error)
        || (options.stateOut.isNotEmpty() && ! checkNamesAFile (options.stateOut, error)))
        return false;
    const auto outputFile = resolve (options.output);
    if (! AudioFileIO::checkWavName (outputFile, error) || ! checkDistinctFiles (options, error))
        return false;

    auto input = openInput (options.input, error);
    if (input == nullptr)
        return false;
    if (input->lengthIsKnown() && ! checkAutomationWithin (options, *input, input->length(), error))
        return false;

    ChannelLayout layout;
    if (! chooseLayout (options, input->numChannels(), layout, error))
        return false;

    // Every file the run writes is made ready for writing before anything
    // else happens, so that one that cannot be replaced stops the run before
    // the render, not after it with the other already in place.
    AudioFileIO::FloatWavWriter output (outputFile, input->sampleRate(), layout.outputs);
    if (! output.open (error))
        return false;
    std::unique_ptr<AudioFileIO::CheckedFile> state;
    if (options.stateOut.isNotEmpty())
    {
        state = std::make_unique<AudioFileIO::CheckedFile> (resolve (options.stateOut));
        if (! state->open (error))
            return false;
    }

    PluginWrapper wrapper (makeProcessor());
    auto& processor = wrapper.processor();

    if (! wrapper.setLayout (layout))
    {
        error = "the plug-in does not accept the layout " + layout.arrowText();
        return false;
    }

    if (options.stateIn.isNotEmpty())
    {
        const auto stateFile = resolve (options.stateIn);
        juce::MemoryBlock chunk;
        const auto read = BoundedFileReader::read (stateFile, chunk, BoundedXmlParser::maxDocumentBytes);
        if (read != BoundedFileReader::Result::ok)
        {
            error = "cannot read the state file " + stateFile.getFullPathName() + ": "
                    + (read == BoundedFileReader::Result::tooLarge
                           ? BoundedFileReader::describe (read, BoundedXmlParser::maxDocumentBytes)
                           : PathDescription::of (stateFile));
            return false;
        }
        // Checked with the guarded reader: a state file may come from anywhere.
        if (BoundedXmlParser::parseBinary (chunk.getData(), (int) chunk.getSize()) == nullptr)
        {
            error = "the state file " + stateFile.getFullPathName() + " is not a saved plug-in state";
            return false;
        }
        const auto before = wrapper.saveState();
        wrapper.restoreState (chunk);
        if (wrapper.saveState() == before
            && ! changesAnotherInstance (makeProcessor, [&chunk] (juce::AudioProcessor& other)
                                         { other.setStateInformation (chunk.getData(), (int) chunk.getSize()); }))
        {
            error = "the plug-in took nothing from the state file " + stateFile.getFullPathName()
                  + ": it holds no state of this plug-in (a preset goes to --preset); nothing was written";
            return false;
        }
        notes.add ("state restored from " + stateFile.getFullPathName());
    }

    if (options.preset.isNotEmpty())
    {
        const auto presetFile = resolve (options.preset);
        juce::String note;
        const auto before = wrapper.saveState();
        if (loadPreset == nullptr || ! loadPreset (processor, presetFile, error, note))
        {
            if (error.isEmpty())
                error = "this plug-in cannot load preset files";
            return false;
        }
        if (wrapper.saveState() == before
            && ! changesAnotherInstance (makeProcessor, [this, &presetFile] (juce::AudioProcessor& other)
                                         { juce::String ignoredError, ignoredNote;
                                           loadPreset (other, presetFile, ignoredError, ignoredNote); }))
        {
            error = "the plug-in took nothing from the preset file " + presetFile.getFullPathName()
                  + ": it holds no preset values of this plug-in (a saved state goes to --state-in); nothing was written";
            return false;
        }
        notes.add ("preset " + presetFile.getFullPathName() + " applied" + (note.isNotEmpty() ? " (" + note + ")" : juce::String()));
    }

    if (options.program >= 0)
    {
        if (options.program >= processor.getNumPrograms())
        {
            error = "program " + juce::String (options.program) + " does not exist (the plug-in has "
                  + juce::String (processor.getNumPrograms()) + ")";
            return false;
        }
        processor.setCurrentProgram (options.program);
    }

    for (const auto& setting : options.initialValues)
    {
        juce::AudioProcessorParameter* parameter = nullptr;
        float value = 0.0f;
        if (! resolveSetting (processor, setting.parameterName, setting.value, setting.valueText, parameter, value, error))
            return false;
        parameter->setValueNotifyingHost (value);
    }

    std::vector<TimedChange> automation;
    for (const auto& event : options.automation)
    {
        juce::AudioProcessorParameter* parameter = nullptr;
        float value = 0.0f;
        if (! resolveSetting (processor, event.parameterName, event.value, event.valueText, parameter, value, error))
            return false;
        automation.push_back ({ event.sample, { parameter, value } });
    }

    // The output is written beside its target while the audio runs and moved
    // into place only once it, and the state, are known to be complete.
    input->prepareToRead (*std::max_element (options.blockSizes.begin(), options.blockSizes.end()));
    wrapper.initialise (input->sampleRate());
    BlockResult rendered;
    std::thread audioThread ([&] { rendered = renderBlocks (wrapper, options, automation, *input, output); });
    audioThread.join();
    wrapper.release();

    if (rendered.outcome == BlockResult::Outcome::readFailed)
    {
        // What was decoded up to here is not a render of the file.
        error = "cannot read " + input->name() + ": " + input->problem() + "; nothing was written";
        return false;
    }
    // A failed write is named by the file it went to, with the system's reason.
    if (! output.finish (error))
        return false;
    if (rendered.outcome == BlockResult::Outcome::writeFailed)
    {
        error = "cannot write " + outputFile.getFullPathName();
        return false;
    }
    // Read to its end, an input whose length no header gave is known only
    // now, and so is a streamed one whose sound ended at tags found as it
    // was read: automation it never reached is refused as it is before the
    // render of one whose length is known, and no file is replaced.
    if (! checkAutomationWithin (options, *input, input->framesRead(), error))
        return false;

    if (state != nullptr)
    {
        const auto bytes = wrapper.saveState();
        state->stream().write (bytes.getData(), bytes.getSize());
        if (! state->finish (error))
            return false;
    }

    if (! AudioFileIO::CheckedFile::replaceTargets ({ &output.file(), state.get() }, error))
        return false;

    const auto seconds = (double) input->framesRead() / input->sampleRate();
    lastSummary = "rendered " + input->name() + " -> " + outputFile.getFullPathName() + ": "
                + juce::String (input->sampleRate(), 0) + " Hz, " + juce::String (layout.inputs) + " -> "
                + juce::String (layout.outputs) + " channel(s), " + juce::String (seconds, 3) + " s, peak "
                + decibels (rendered.peak) + " dBFS, took "
                + juce::String ((juce::Time::getMillisecondCounterHiRes() - startTime) / 1000.0, 2) + " s";
    for (const auto& note : notes)
        lastSummary << "; " << note;
    return true;
}
