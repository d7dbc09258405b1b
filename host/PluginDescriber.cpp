/*
 * Builds the describe text from a fresh instance made by the factory: its name, one line per
 * parameter, a verdict on each candidate layout, then what each parameter's values can be. The
 * instance is never prepared, and the unique_ptr deletes it when the function returns.
 */
#include "PluginDescriber.h"

#include "ChannelLayout.h"
#include "ParameterLookup.h"
#include "ParameterValueText.h"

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
        // The columns are the index padded to 4, the identifier, the name padded to 20, the
        // default to 6 decimals, and the default's display text.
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

    // After the lines above, which other tools read as they stand: what each
    // parameter takes, in the texts that --set accepts.
    text << "values:\n";
    for (auto* parameter : parameters)
        text << "  " << parameter->getName (ParameterLookup::longestText) << ": "
             << ParameterValueText::describeValues (*parameter) << "\n";

    return text;
}
