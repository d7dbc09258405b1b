#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

/** The built-in input of `render demo`: a short sung-like melody, one note at
    a time, so the harmonizer has a clear pitch to follow without any file. */
class DemoPhrase
{
public:
    static constexpr double sampleRate = 44100.0;

    /** One channel of the phrase at `sampleRate`. */
    static juce::AudioBuffer<float> create();

    /** The melody as MIDI note numbers, each held for `noteSeconds`. */
    static const std::vector<int>& notes();
    static constexpr double noteSeconds = 0.45;
};
