// The validator's recognition of the framework wrappers' own allocations,
// fed with the plug-in frames of stacks recorded from the built bundles
// (innermost first; CORVANTHIL_VALIDATE_SHOW_STACKS=1 prints them). Release
// inlines the allocating functions into the wrapper and has no record of them;
// Debug and RelWithDebInfo name every one, inlined or not.
#include "validator/KnownWrapperAllocations.h"

#include <gtest/gtest.h>

// Each case is a plug-in stack, innermost frame first, together with whether explain() should
// return a description (known) or nullptr. Every known case reaches
// JuceVST3Component::processAudio or LV2PluginInstance::run with only framework and
// standard-library frames inside it. In Release those inner frames are gone, so the wrapper
// function alone is innermost. Each unknown case either has something between the allocation and
// the wrapper that may be the plug-in's own work (its processBlock, another of its callbacks, a
// framework processBlock variant, a nameless frame) or has neither processAudio nor run. The "no
// wrapper function" case shows that process alone does not count.
TEST (KnownWrapperAllocations, KnowsTheWrappersOwnAllocationsWhateverTheCompilerInlined)
{
    // build names the case in failure output, and known is the expected verdict.
    struct Case { const char* build; juce::StringArray stack; bool known; };
    // Cases marked recorded come from real bundles. The others are built by hand, each probing one
    // boundary. In the last one, a name that merely contains the wrapper's must not match, so the
    // comparison has to be on the whole qualified name rather than on a substring.
    const Case cases[] = {
        { "VST3, RelWithDebInfo: the channel mapping copy, inlined frames named (recorded)",
          { "std::__new_allocator<int>::allocate(unsigned long, void const*)",
            "std::allocator_traits<std::allocator<int> >::allocate(std::allocator<int>&, unsigned long)",
            "std::_Vector_base<int, std::allocator<int> >::_M_allocate(unsigned long)",
            "std::_Vector_base<int, std::allocator<int> >::_M_create_storage(unsigned long)",
            "std::_Vector_base<int, std::allocator<int> >::_Vector_base(unsigned long, std::allocator<int> const&)",
            "std::vector<int, std::allocator<int> >::vector(std::vector<int, std::allocator<int> > const&)",
            "juce::ChannelMapping::ChannelMapping(juce::ChannelMapping const&)",
            "juce::DynamicChannelMapping::DynamicChannelMapping(juce::DynamicChannelMapping const&)",
            "juce::ClientBufferMapperData<float>::setUpInputChannels(Steinberg::Vst::ProcessData&, unsigned long, juce::ScratchBuffer<float>&, std::vector<juce::DynamicChannelMapping, std::allocator<juce::DynamicChannelMapping> > const&, std::vector<float*, std::allocator<float*> >&)",
            "juce::ClientBufferMapperData<float>::getMappedBuffer(Steinberg::Vst::ProcessData&, std::vector<juce::DynamicChannelMapping, std::allocator<juce::DynamicChannelMapping> > const&, std::vector<juce::DynamicChannelMapping, std::allocator<juce::DynamicChannelMapping> > const&)",
            "juce::ClientRemappedBuffer<float>::ClientRemappedBuffer(juce::ClientBufferMapperData<float>&, std::vector<juce::DynamicChannelMapping, std::allocator<juce::DynamicChannelMapping> > const*, std::vector<juce::DynamicChannelMapping, std::allocator<juce::DynamicChannelMapping> > const*, Steinberg::Vst::ProcessData&)",
            "juce::ClientRemappedBuffer<float>::ClientRemappedBuffer(juce::ClientBufferMapper&, Steinberg::Vst::ProcessData&)",
            "void juce::JuceVST3Component::processAudio<float>(Steinberg::Vst::ProcessData&)",
            "juce::JuceVST3Component::process(Steinberg::Vst::ProcessData&)" }, true },
        { "LV2, RelWithDebInfo: the buffer regrown (recorded)",
          { "void juce::HeapBlock<char, true>::allocate<unsigned long>(unsigned long, bool)",
            "juce::AudioBuffer<float>::setSize(int, int, bool, bool, bool)",
            "juce::lv2_client::LV2PluginInstance::run(unsigned int)" }, true },
        { "VST3, Release: everything inlined into the wrapper (recorded)",
          { "void juce::JuceVST3Component::processAudio<float>(Steinberg::Vst::ProcessData&)",
            "juce::JuceVST3Component::process(Steinberg::Vst::ProcessData&)" }, true },
        { "LV2, Release: the buffer's growth inlined into the wrapper (recorded)",
          { "juce::lv2_client::LV2PluginInstance::run(unsigned int)" }, true },
        { "the probe's processBlock allocates, Release (recorded)",
          { "ValidatorProbeProcessor::processBlock(juce::AudioBuffer<float>&, juce::MidiBuffer&)",
            "void juce::JuceVST3Component::processAudio<float>(Steinberg::Vst::ProcessData&)",
            "juce::JuceVST3Component::process(Steinberg::Vst::ProcessData&)" }, false },
        { "the probe's processBlock grows its vector, Release (recorded)",
          { "void std::vector<std::vector<float, std::allocator<float> >, std::allocator<std::vector<float, std::allocator<float> > > >::_M_realloc_insert<std::vector<float, std::allocator<float> > >(__gnu_cxx::__normal_iterator<std::vector<float, std::allocator<float> >*, std::vector<std::vector<float, std::allocator<float> >, std::allocator<std::vector<float, std::allocator<float> > > > >, std::vector<float, std::allocator<float> >&&)",
            "ValidatorProbeProcessor::processBlock(juce::AudioBuffer<float>&, juce::MidiBuffer&)",
            "void juce::JuceVST3Component::processAudio<float>(Steinberg::Vst::ProcessData&)",
            "juce::JuceVST3Component::process(Steinberg::Vst::ProcessData&)" }, false },
        { "the probe's processBlock allocates, Debug and RelWithDebInfo (recorded)",
          { "std::__new_allocator<float>::allocate(unsigned long, void const*)",
            "std::allocator_traits<std::allocator<float> >::allocate(std::allocator<float>&, unsigned long)",
            "std::_Vector_base<float, std::allocator<float> >::_M_allocate(unsigned long)",
            "std::_Vector_base<float, std::allocator<float> >::_M_create_storage(unsigned long)",
            "std::_Vector_base<float, std::allocator<float> >::_Vector_base(unsigned long, std::allocator<float> const&)",
            "std::vector<float, std::allocator<float> >::vector(unsigned long, std::allocator<float> const&)",
            "ValidatorProbeProcessor::processBlock(juce::AudioBuffer<float>&, juce::MidiBuffer&)",
            "void juce::JuceVST3Component::processAudio<float>(Steinberg::Vst::ProcessData&)",
            "juce::JuceVST3Component::process(Steinberg::Vst::ProcessData&)" }, false },
        { "framework code called from the plug-in's processBlock",
          { "juce::AudioBuffer<float>::setSize(int, int, bool, bool, bool)",
            "PavloreCorvanthilAudioProcessor::processBlock(juce::AudioBuffer<float>&, juce::MidiBuffer&)",
            "juce::lv2_client::LV2PluginInstance::run(unsigned int)" }, false },
        { "another function of the plug-in that the wrapper calls",
          { "juce::String::preallocateBytes(unsigned long)",
            "PavloreCorvanthilAudioProcessor::parameterValueChanged(int, float)",
            "juce::AudioProcessorParameter::sendValueChangedMessageToListeners(float)",
            "void juce::JuceVST3Component::processAudio<float>(Steinberg::Vst::ProcessData&)" }, false },
        { "a nameless frame of the plug-in could be its own code",
          { "??", "void juce::JuceVST3Component::processAudio<float>(Steinberg::Vst::ProcessData&)" }, false },
        { "the framework's own processBlock variants count as processing",
          { "juce::AudioProcessor::processBlockBypassed(juce::AudioBuffer<float>&, juce::MidiBuffer&)",
            "void juce::JuceVST3Component::processAudio<float>(Steinberg::Vst::ProcessData&)" }, false },
        { "no wrapper function on the stack",
          { "juce::ChannelMapping::ChannelMapping(juce::ChannelMapping const&)", "juce::JuceVST3Component::process(Steinberg::Vst::ProcessData&)" }, false },
        { "a function whose name merely contains the wrapper's",
          { "my::juce::JuceVST3Component::processAudioLater()" }, false },
    };

    // Only null versus non-null is checked here; the text explain() returns is never compared. The
    // build label is streamed so that a failing case names itself.
    for (const auto& c : cases)
        EXPECT_EQ (KnownWrapperAllocations::explain (c.stack) != nullptr, c.known) << c.build;
}

// qualifiedName drops the return type, the template arguments on classes and on functions, and the
// parameter list, keeping only the namespaces, classes and function name joined by ::.
TEST (KnownWrapperAllocations, ReadsTheBareQualifiedNameOfADemangledFunction)
{
    struct Case { const char* demangled; const char* name; };
    // In the first case, the leading "void " goes, "<float>" goes and the parenthesised parameters
    // go, leaving juce::JuceVST3Component::processAudio. In the vector case, "<float*, ...>" is
    // removed from the class part too. "operator new" keeps its inner space, so the return type
    // cannot simply be everything before the first space. A function in "(anonymous namespace)"
    // yields an empty string.
    const Case cases[] = {
        { "void juce::JuceVST3Component::processAudio<float>(Steinberg::Vst::ProcessData&)", "juce::JuceVST3Component::processAudio" },
        { "std::vector<float*, std::allocator<float*> >::push_back(float* const&)",         "std::vector::push_back" },
        { "operator new(unsigned long)",                                                     "operator new" },
        { "Foo::bar<juce::String>(int)",                                                     "Foo::bar" },
        { "(anonymous namespace)::helper(int)",                                              "" },
    };
    // Comparing as juce::String makes an empty expected name compare against the actual text, and
    // the demangled input is streamed so that a mismatch shows what produced it.
    for (const auto& c : cases)
        EXPECT_EQ (KnownWrapperAllocations::qualifiedName (c.demangled), juce::String (c.name)) << c.demangled;
}
