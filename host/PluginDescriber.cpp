#include "PluginDescriber.h"

#include "ChannelLayout.h"
#include "ParameterLookup.h"

juce::String PluginDescriber::describe (const ProcessorFactory& factory)
{
    auto processor = factory();
    juce::String text;
    text << "name: " << processor->getName() << "\n";

    const auto& parameters = processor->getParameters();
    text << "parameters: " << parameters.size() << "\n";
    for (auto* parameter : parameters)
    {
        const auto defaultValue = parameter->getDefaultValue();
        text << juce::String (parameter->getParameterIndex()).paddedLeft (' ', 4) << "  "
             << ParameterLookup::identifierOf (*parameter) << "  "
             << parameter->getName (ParameterLookup::longestText).paddedRight (' ', 20) << "  "
             << juce::String (defaultValue, 6) << "  "
             << parameter->getText (defaultValue, ParameterLookup::longestText) << "\n";
    }

    text << "layouts:\n";
    for (const auto& layout : ChannelLayout::candidates())
        text << "  " << layout.arrowText() << "  "
             << (processor->checkBusesLayoutSupported (layout.busesLayout()) ? "accepted" : "refused") << "\n";

    return text;
}
