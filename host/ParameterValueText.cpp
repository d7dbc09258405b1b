/*
 * Turns the value text typed for a parameter into that parameter's normalised value, and writes
 * one line saying what the parameter takes. Both ask choiceTexts first. When the list is empty,
 * the text is read as a number inside the parameter's NormalisableRange. Otherwise it is tried
 * against the choice texts, then as a normalised number, then as an index.
 */
#include "ParameterValueText.h"

#include "ParameterLookup.h"

#include <cmath>
#include <cstdlib>

namespace
{
    bool readNumber (const juce::String& text, double& result)
    {
        const auto trimmed = text.trim();
        if (trimmed.isEmpty())
            return false;
        char* end = nullptr;
        result = std::strtod (trimmed.toRawUTF8(), &end);
        // The whole trimmed text must be consumed, so "0.5x" fails; infinities and NaN are refused
        // as well.
        return end != nullptr && *end == '\0' && std::isfinite (result);
    }

    bool isWholeNumber (const juce::String& text)
    {
        const auto trimmed = text.trim();
        // Digits only, so "2.0" or "-1" never counts as a whole number and cannot pick a choice by
        // index.
        return trimmed.isNotEmpty() && trimmed.containsOnly ("0123456789");
    }

    juce::String nameOf (juce::AudioProcessorParameter& parameter)
    {
        return parameter.getName (ParameterLookup::longestText);
    }

    /** The plain range of a number parameter; 0 to 1 when it has none. */
    juce::NormalisableRange<float> rangeOf (juce::AudioProcessorParameter& parameter)
    {
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (&parameter))
            return ranged->getNormalisableRange();
        // A default NormalisableRange runs from 0 to 1, so convertTo0to1 then gives back the
        // number unchanged.
        return {};
    }

    int findText (const juce::StringArray& texts, const juce::String& wanted)
    {
        const auto trimmed = wanted.trim();
        if (const auto exact = texts.indexOf (trimmed); exact >= 0)
            return exact;

        // A match that ignores case counts only when it is the only one; a second hit makes the
        // result -1.
        int found = -1;
        for (int i = 0; i < texts.size(); ++i)
            if (texts[i].equalsIgnoreCase (trimmed))
            {
                if (found >= 0)
                    return -1; // "c" would not say which of two texts it means
                found = i;
            }
        return found;
    }
}

juce::StringArray ParameterValueText::choiceTexts (juce::AudioProcessorParameter& parameter)
{
    // A parameter that is neither discrete nor boolean is treated as a number parameter.
    if (! parameter.isDiscrete() && ! parameter.isBoolean())
        return {};
    return parameter.getAllValueStrings();
}

bool ParameterValueText::toNormalised (juce::AudioProcessorParameter& parameter, const juce::String& text,
                                       float& normalised, juce::String& error)
{
    const auto texts = choiceTexts (parameter);
    double number = 0.0;
    const bool isNumber = readNumber (text, number);

    if (texts.isEmpty())
    {
        const auto range = rangeOf (parameter);
        // Both ends are inclusive; the message gives both the plain bounds and the texts at
        // normalised 0 and 1.
        if (isNumber && number >= range.start && number <= range.end)
        {
            normalised = range.convertTo0to1 ((float) number);
            return true;
        }
        error = "the value of " + nameOf (parameter) + " must be a number from " + juce::String (range.start)
              + " to " + juce::String (range.end) + " (" + parameter.getText (0.0f, ParameterLookup::longestText)
              + " to " + parameter.getText (1.0f, ParameterLookup::longestText) + "), got \"" + text + "\"";
        return false;
    }

    if (const auto index = findText (texts, text); index >= 0)
    {
        normalised = parameter.getValueForText (texts[index]);
        return true;
    }

    // Texts are matched first, so a choice whose text is "1" is picked by its text before 1 is
    // read as a normalised value.
    if (isNumber && number >= 0.0 && number <= 1.0)
    {
        normalised = (float) number;
        return true;
    }

    // With 12 texts, "2" picks texts[2], while "12" fails the size check. The check texts.size() >
    // 2 leaves out two-text switches, since 0 and 1 already cover both of their ends.
    if (isNumber && isWholeNumber (text) && texts.size() > 2 && number < texts.size())
    {
        normalised = parameter.getValueForText (texts[(int) number]);
        return true;
    }

    error = nameOf (parameter) + " takes " + texts.joinIntoString (", ")
          + (texts.size() > 2 ? ", an index from 2 to " + juce::String (texts.size() - 1) : juce::String())
          + " or a normalised number from 0 to 1; got \"" + text + "\"";
    return false;
}

juce::String ParameterValueText::describeValues (juce::AudioProcessorParameter& parameter)
{
    const auto texts = choiceTexts (parameter);
    if (! texts.isEmpty())
        return juce::String (texts.size()) + " choices: " + texts.joinIntoString (" | ");

    const auto range = rangeOf (parameter);
    return "from " + parameter.getText (0.0f, ParameterLookup::longestText)
         + " to " + parameter.getText (1.0f, ParameterLookup::longestText)
         + " (plain " + juce::String (range.start) + " to " + juce::String (range.end) + ")";
}
