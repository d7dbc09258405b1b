#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <initializer_list>

/** Writing what a render produces. Every file is written to a temporary file
    in its target's folder, flushed and checked for a failed write (a full
    disk included), and only then moved over the target, so a failed run never
    leaves a short or half-written file behind. Where the file system allows,
    the temporary file has no name until it is complete and moved into
    place, so a kill while it is written leaves nothing; elsewhere it has a
    short hidden name from the start. An ending signal the program can catch
    takes such a name with it; a SIGKILL while one is there leaves it. A
    target reached through symbolic links is
    the file at their end; one that exists keeps its mode. */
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

        /** Checks that the target may be replaced by whoever runs this (the
            folder writable, an existing file writable and, in a sticky folder,
            theirs) and makes the temporary file. False with a message when
            either cannot be done; then nothing is left behind. */
        bool open (juce::String& error);
        juce::OutputStream& stream() noexcept;

        /** Flushes and checks that every byte reached the disk. False with a
            message otherwise, and the temporary file is gone. */
        bool finish (juce::String& error);

        /** Moves finished files over their targets: all of them, or, when one
            cannot be moved, none (those already moved are put back). */
        static bool replaceTargets (std::initializer_list<CheckedFile*> files, juce::String& error);
        bool replaceTarget (juce::String& error) { return replaceTargets ({ this }, error); }

    private:
        class Stream;

        bool giveTemporaryName (juce::String& error);
        bool keepReplacedFile();
        bool putBack();
        void removeNames();

        juce::File target;
        juce::File destination;
        bool targetExisted = false;
        bool finished = false;
        std::unique_ptr<Stream> output;
        /** The finished file's name beside the target, once it has one. */
        juce::File temporary;
        int temporarySlot = -1;
        /** A second name of the file being replaced, so that a failed run can put it back. */
        juce::File kept;
        int keptSlot = -1;
    };

    /** A 32-bit float WAV written block by block, in the form other tools
        read without a warning: a format chunk with its (empty) extension and
        a fact chunk. Above 4 GB it becomes RF64 in place. */
    class FloatWavWriter
    {
    public:
        FloatWavWriter (const juce::File& target, double sampleRate, int numChannels);
        ~FloatWavWriter();

        bool open (juce::String& error);
        bool write (const juce::AudioBuffer<float>& block, int numSamples);
        /** Completes the header and checks the whole file. */
        bool finish (juce::String& error);
        CheckedFile& file() noexcept { return checkedFile; }

        /** The header for `frames` frames: RIFF while the sizes fit in 32
            bits, RF64 with a ds64 chunk beyond. Either is headerBytes long,
            so a file begun as RIFF can become RF64 when it is complete. */
        static juce::MemoryBlock header (double sampleRate, int numChannels, juce::int64 frames);
        static constexpr int headerBytes = 94;

    private:
        CheckedFile checkedFile;
        double sampleRate;
        int numChannels;
        juce::int64 framesWritten = 0;
        bool writeFailed = false;
        juce::HeapBlock<juce::uint32> interleaved;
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
