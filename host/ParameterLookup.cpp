/*
 * Looks a parameter up by its exact display name, and gives each one an identifier: its ID when it
 * has one, otherwise its index.
 */
#include "ParameterLookup.h"

juce::AudioProcessorParameter* ParameterLookup::findByName (juce::AudioProcessor& processor, const juce::String& name)
{
    for (auto* parameter : processor.getParameters())
        if (parameter->getName (longestText) == name)
            return parameter;
    return nullptr;
}

juce::String ParameterLookup::identifierOf (juce::AudioProcessorParameter& parameter)
{
    if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (&parameter))
        return withId->getParameterID();
    return juce::String (parameter.getParameterIndex());
}
