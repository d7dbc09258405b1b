#pragma once

#include <juce_core/juce_core.h>

#include <array>

/** Allocations that the plug-in format wrappers of the framework we build with
    (Debian's JUCE 7.0.5) make on the audio thread around every block, outside
    the plug-in's own processing. They are listed by the functions on their
    call stack, reported as known rather than as failures, and nothing else is
    excused: an allocation anywhere under the plug-in's processBlock, or any
    other stack, fails the check. */
class KnownWrapperAllocations
{
public:
    struct Entry
    {
        const char* allocatingFunction;  // innermost function of ours that allocated
        const char* wrapperFunction;     // the wrapper function it was called from
        const char* explanation;
    };

    static constexpr std::array<Entry, 3> entries { {
        { "juce::ChannelMapping::ChannelMapping", "juce::JuceVST3Component::processAudio",
          "the VST3 wrapper copies each bus's channel mapping (a std::vector) for every block" },
        { "std::vector<float*, std::allocator<float*> >::push_back", "juce::JuceVST3Component::processAudio",
          "the VST3 wrapper grows its list of channel pointers in the first block after preparation" },
        { "juce::AudioBuffer<float>::setSize", "juce::lv2_client::LV2PluginInstance::run",
          "the LV2 wrapper regrows its buffer whenever a block is longer than the block before" },
    } };

    /** The entry that explains a stack (function names, innermost first), or
        nullptr. The plug-in's own processBlock must not lie between the
        allocation and the wrapper function. */
    static const Entry* explain (const juce::StringArray& stack)
    {
        for (const auto& entry : entries)
        {
            int allocating = -1, wrapper = -1;
            for (int i = 0; i < stack.size(); ++i)
            {
                if (allocating < 0 && stack[i].contains (entry.allocatingFunction))  allocating = i;
                if (wrapper < 0 && stack[i].contains (entry.wrapperFunction))        wrapper = i;
            }
            if (allocating < 0 || wrapper < allocating)
                continue;

            bool insidePluginProcessing = false;
            for (int i = 0; i < wrapper; ++i)
                insidePluginProcessing = insidePluginProcessing || stack[i].contains ("processBlock");
            if (! insidePluginProcessing)
                return &entry;
        }
        return nullptr;
    }
};
