#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <vector>

/** A temporary folder for one test, removed with everything in it, with the
    WAV reading and writing the host tests need. */
class HostTestFolder
{
public:
    HostTestFolder();
    ~HostTestFolder();

    const juce::File& folder() const noexcept { return root; }
    juce::File file (const juce::String& name) const { return root.getChildFile (name); }

    /** Runs a shell command line in the folder (what it says on its
        error output is dropped); true when it succeeds. */
    bool shell (const juce::String& commandLine) const;

    /** Empty when every one of `tools` is on the PATH; otherwise what a test
        that needs them fails with: the missing ones, and what installs them.
        The test setup installs them all, so a missing one is a fault of the
        machine the tests run on, never a reason to pass without them. */
    static juce::String missingTools (const juce::StringArray& tools);

    /** Names of everything in the folder, sorted. */
    juce::StringArray listing() const;

    /** Writes channels of equal length as a WAV file of the given bit depth. */
    juce::File writeWav (const juce::String& name, const std::vector<std::vector<float>>& channels,
                         double sampleRate, int bitsPerSample = 32) const;

    struct Wav
    {
        std::vector<std::vector<float>> channels;
        double sampleRate = 0.0;
        int bitsPerSample = 0;
        bool isFloat = false;
    };
    static Wav readWav (const juce::File& file);

private:
    juce::File root;
};
