#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

/** Writing what a render produces. Every file is written to a temporary file
    beside its target, flushed and checked for a failed write (a full disk
    included), and only then moved over the target, so a failed run never
    leaves a short or half-written file behind. A target reached through
    symbolic links is the file at their end; one that exists keeps its mode;
    an interrupted run takes its temporary files with it. */
class AudioFileIO
{
public:
    /** One file being written beside its target. */
    class CheckedFile
    {
    public:
        explicit CheckedFile (const juce::File& target);
        ~CheckedFile();
        CheckedFile (const CheckedFile&) = delete;
        CheckedFile& operator= (const CheckedFile&) = delete;

        /** False with a message when the temporary file cannot be made. */
        bool open (juce::String& error);
        juce::OutputStream& stream() noexcept;

        /** Flushes and checks that every byte reached the disk; then the
            stream is closed. False with a message otherwise. */
        bool finish (juce::String& error);

        /** Moves the finished file over the target. */
        bool replaceTarget (juce::String& error);

    private:
        class Stream;

        void removeTemporary();

        juce::File target;
        juce::File destination;
        juce::File temporary;
        int cleanupSlot = -1;
        std::unique_ptr<Stream> output;
    };

    /** A 32-bit float WAV written block by block. */
    class FloatWavWriter
    {
    public:
        FloatWavWriter (const juce::File& target, double sampleRate, int numChannels);
        ~FloatWavWriter();

        bool open (juce::String& error);
        bool write (const juce::AudioBuffer<float>& block, int numSamples);
        /** Completes the header and checks the whole file. */
        bool finish (juce::String& error);
        bool replaceTarget (juce::String& error) { return file.replaceTarget (error); }

    private:
        CheckedFile file;
        double sampleRate;
        int numChannels;
        std::unique_ptr<juce::AudioFormatWriter> writer;
    };

    /** False with a message when `file` cannot be replaced by a regular file:
        it is a folder, a device, a FIFO or a socket, a link to nothing or a
        loop of links, or its folder is missing. */
    static bool checkWritableTarget (const juce::File& file, juce::String& error);

    /** False with a message when the name of an audio output has an
        extension of another audio format (what is written is always WAV). */
    static bool checkWavName (const juce::File& file, juce::String& error);

    /** The file that writing `file` replaces: the end of its links, or for a
        file not yet there the name in its folder's real place. */
    static juce::File finalTarget (const juce::File& file);

    /** Whether two paths name the same file on disk, through links and hard
        links included; for a file not yet there, whether both name the same
        place. */
    static bool isSameFile (const juce::File& a, const juce::File& b);
};
