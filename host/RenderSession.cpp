#include "RenderSession.h"

#include "AutomationThread.h"
#include "ChannelLayout.h"
#include "DemoPhrase.h"
#include "ParameterLookup.h"
#include "PluginWrapper.h"

#include "plugin/BoundedFileReader.h"
#include "plugin/BoundedXmlParser.h"

#include <thread>

namespace
{
    bool readInput (const juce::String& input, AudioFileIO::Audio& audio, juce::String& error)
    {
        if (input == "demo")
        {
            audio.samples = DemoPhrase::create();
            audio.sampleRate = DemoPhrase::sampleRate;
            return true;
        }
        return AudioFileIO::readWav (juce::File::getCurrentWorkingDirectory().getChildFile (input), audio, error);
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

    juce::File resolve (const juce::String& path)
    {
        return juce::File::getCurrentWorkingDirectory().getChildFile (path);
    }

    struct TimedChange
    {
        juce::int64 sample;
        AutomationThread::Change change;
    };

    /** The audio thread's side of a render: blocks cycled through the given
        sizes, automation handed to its thread before the block it falls in. */
    void renderBlocks (PluginWrapper& wrapper, const RenderOptions& options, const std::vector<TimedChange>& automation,
                       const juce::AudioBuffer<float>& input, juce::AudioBuffer<float>& output)
    {
        const auto& layout = wrapper.layout();
        const int channels = juce::jmax (layout.inputs, layout.outputs);
        const int longestBlock = *std::max_element (options.blockSizes.begin(), options.blockSizes.end());
        juce::AudioBuffer<float> block (channels, longestBlock);
        AutomationThread automationThread;
        std::vector<AutomationThread::Change> due;
        size_t nextChange = 0;
        size_t nextSize = 0;
        const juce::int64 length = input.getNumSamples();

        for (juce::int64 position = 0; position < length;)
        {
            const int numSamples = (int) juce::jmin ((juce::int64) options.blockSizes[nextSize], length - position);
            nextSize = (nextSize + 1) % options.blockSizes.size();
            const auto blockEnd = position + numSamples;

            due.clear();
            while (nextChange < automation.size() && automation[nextChange].sample < blockEnd)
                due.push_back (automation[nextChange++].change);
            automationThread.deliver (due);

            wrapper.setMasterBypass (options.bypass || (options.bypassAt >= 0 && options.bypassAt < blockEnd));

            block.clear();
            for (int channel = 0; channel < layout.inputs; ++channel)
                block.copyFrom (channel, 0, input, channel, (int) position, numSamples);

            wrapper.processCallback (block.getArrayOfWritePointers(), numSamples);

            for (int channel = 0; channel < layout.outputs; ++channel)
                output.copyFrom (channel, (int) position, block, channel, 0, numSamples);
            position = blockEnd;
        }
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

    AudioFileIO::Audio input;
    if (! readInput (options.input, input, error))
        return false;

    ChannelLayout layout;
    if (! chooseLayout (options, input.samples.getNumChannels(), layout, error))
        return false;

    const auto outputFile = resolve (options.output);
    if (! AudioFileIO::checkWritableTarget (outputFile, error))
        return false;
    if (options.stateOut.isNotEmpty() && ! AudioFileIO::checkWritableTarget (resolve (options.stateOut), error))
        return false;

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
                    + BoundedFileReader::describe (read, BoundedXmlParser::maxDocumentBytes);
            return false;
        }
        // Checked with the guarded reader: a state file may come from anywhere.
        if (BoundedXmlParser::parseBinary (chunk.getData(), (int) chunk.getSize()) == nullptr)
        {
            error = "the state file " + stateFile.getFullPathName() + " is not a saved plug-in state";
            return false;
        }
        wrapper.restoreState (chunk);
    }

    if (options.preset.isNotEmpty())
    {
        const auto presetFile = resolve (options.preset);
        if (! presetFile.existsAsFile())
        {
            error = "cannot read the preset file " + presetFile.getFullPathName() + ": no such file";
            return false;
        }
        if (loadPreset == nullptr || ! loadPreset (processor, presetFile, error))
        {
            if (error.isEmpty())
                error = "this plug-in cannot load preset files";
            return false;
        }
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
        if (! findParameter (processor, setting.parameterName, parameter, error))
            return false;
        parameter->setValueNotifyingHost (setting.value);
    }

    std::vector<TimedChange> automation;
    for (const auto& event : options.automation)
    {
        juce::AudioProcessorParameter* parameter = nullptr;
        if (! findParameter (processor, event.parameterName, parameter, error))
            return false;
        automation.push_back ({ event.sample, { parameter, event.value } });
    }

    wrapper.initialise (input.sampleRate);

    AudioFileIO::Audio output;
    output.sampleRate = input.sampleRate;
    output.samples.setSize (layout.outputs, input.samples.getNumSamples());
    output.samples.clear();

    std::thread audioThread ([&] { renderBlocks (wrapper, options, automation, input.samples, output.samples); });
    audioThread.join();
    wrapper.release();

    if (options.stateOut.isNotEmpty() && ! AudioFileIO::writeBytes (resolve (options.stateOut), wrapper.saveState(), error))
        return false;
    if (! AudioFileIO::writeFloatWav (outputFile, output, error))
        return false;

    rendered = std::move (output);
    return true;
}
