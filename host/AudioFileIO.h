#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

/** Reading the input and writing the output of a render. Writes go to a
    temporary file beside the target that replaces it only once it is
    complete, so a failed run never leaves a half-written file behind. */
class AudioFileIO
{
public:
    struct Audio
    {
        juce::AudioBuffer<float> samples;
        double sampleRate = 0.0;
    };

    /** Reads any WAV file; false with a message when it cannot. */
    static bool readWav (const juce::File& file, Audio& audio, juce::String& error);

    /** Writes 32-bit float WAV. */
    static bool writeFloatWav (const juce::File& file, const Audio& audio, juce::String& error);

    static bool writeBytes (const juce::File& file, const juce::MemoryBlock& bytes, juce::String& error);

    /** False with a message when `file` cannot become a file (a folder, or
        its folder is missing). */
    static bool checkWritableTarget (const juce::File& file, juce::String& error);
};
