#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <optional>

/** What the processor knows of one parameter once it exists: its index, name,
    number of steps, kind and default. The same record decides how a value is
    quantised, written into a stored document and read back from one, so the
    live parameter, the stored page, the document text and the engine all
    agree on every value. */
struct ParameterInfo
{
    /** Builds the record from a parameter that has just been added to the
        processor, so its current value is its default. */
    static ParameterInfo fromParameter (int index, const juce::RangedAudioParameter& parameter);

    /** The default as a normalised value. A choice divides by steps plus a
        millionth, as stored documents always have. */
    float normalisedDefault() const noexcept;

    /** The form in which a page stores a normalised value: a switch is on
        from 0.5 (JUCE's own threshold), a choice snaps to the nearest index
        the way JUCE's choice parameter rounds and is kept as index divided by
        steps plus a millionth (like the defaults and stored documents), a
        number is clamped. Non-finite input gives nullopt. */
    std::optional<float> storedForm (float normalised) const noexcept;

    /** The value the engine gets: as storedForm, except that a choice is the
        live parameter's own normalised value, index divided by steps. */
    std::optional<float> engineForm (float normalised) const noexcept;

    /** "boolean" for a switch, "number" otherwise. */
    const char* documentType() const noexcept;

    /** "true"/"false" for a switch, the index for a choice, five decimals for
        a number. */
    juce::String toDocumentText (float stored) const;

    /** Decodes a document text into a normalised value in 0..1; nullopt when
        the text holds no finite number. A switch is on only for the exact
        text "true" (after trimming). With forComparison a choice divides by
        steps alone, which is how a preset is compared with live values. */
    std::optional<float> fromDocumentText (const juce::String& text, bool forComparison = false) const;

    bool isSwitch() const noexcept { return steps == 0; }

    int parameterIndex = 0;
    juce::String name;
    int steps = 0;
    bool isChoice = false;
    float defaultValue = 0.0f;
};
