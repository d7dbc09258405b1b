#include "AudioFileIO.h"

#include "InterruptCleanup.h"
#include "PathDescription.h"

#include <sndfile.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
    /** Lets the framework's WAV writer, which deletes the stream it writes
        to, write into a stream we keep: ours must survive the writer to be
        flushed and checked after the header is complete. */
    class BorrowedOutputStream : public juce::OutputStream
    {
    public:
        explicit BorrowedOutputStream (juce::OutputStream& target) : inner (target) {}

        void flush() override                                  { inner.flush(); }
        bool setPosition (juce::int64 position) override       { return inner.setPosition (position); }
        juce::int64 getPosition() override                     { return inner.getPosition(); }
        bool write (const void* data, size_t size) override    { return inner.write (data, size); }

    private:
        juce::OutputStream& inner;
    };

    juce::String cannotWrite (const juce::File& file, const juce::String& reason)
    {
        return "cannot write " + file.getFullPathName() + ": " + reason;
    }
}

/** Unbuffered writes straight to the file, each one retried until every
    byte is taken or the system names its error: the framework's file stream
    counts a short write (what a filling disk gives first) as no error at all. */
class AudioFileIO::CheckedFile::Stream : public juce::OutputStream
{
public:
    /** Creates `file`, which must not exist yet; it takes the mode (and,
        where allowed, the owner) of `replacing` when that exists, so a
        private file stays private from its first byte on. */
    Stream (const juce::File& file, const juce::File& replacing)
        : descriptor (::open (file.getFullPathName().toRawUTF8(),
                              O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644))
    {
        if (descriptor < 0)
        {
            problem = std::strerror (errno);
            return;
        }

        struct stat existing {};
        if (::stat (replacing.getFullPathName().toRawUTF8(), &existing) == 0)
        {
            // Only root may hand a file to another owner; for anyone else it already is theirs or stays so.
            [[maybe_unused]] const auto owned = ::fchown (descriptor, existing.st_uid, existing.st_gid);
            if (::fchmod (descriptor, existing.st_mode & 07777) != 0)
                fail();
        }
    }

    ~Stream() override
    {
        if (descriptor >= 0)
            ::close (descriptor);
    }

    bool isOpen() const noexcept { return descriptor >= 0; }
    const juce::String& firstProblem() const noexcept { return problem; }

    void flush() override {}
    juce::int64 getPosition() override { return position; }

    bool setPosition (juce::int64 newPosition) override
    {
        if (! isOpen() || ::lseek (descriptor, (off_t) newPosition, SEEK_SET) < 0)
            return fail();
        position = newPosition;
        return true;
    }

    bool write (const void* data, size_t numBytes) override
    {
        auto* bytes = static_cast<const char*> (data);
        while (numBytes > 0)
        {
            if (! isOpen())
                return fail();
            errno = 0;
            const auto written = ::write (descriptor, bytes, numBytes);
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0)
                return fail();
            bytes += written;
            numBytes -= (size_t) written;
            position += written;
        }
        return true;
    }

    /** Makes sure the data is on the disk and closes the file; false when
        anything on the way failed. */
    bool close()
    {
        if (isOpen() && (::fsync (descriptor) != 0 && errno != EINVAL))
            fail();
        if (isOpen() && ::close (descriptor) != 0)
            fail();
        descriptor = -1;
        return problem.isEmpty();
    }

private:
    bool fail()
    {
        if (problem.isEmpty())
            problem = errno != 0 ? juce::String (std::strerror (errno)) : juce::String ("the write was cut short");
        return false;
    }

    int descriptor = -1;
    juce::int64 position = 0;
    juce::String problem;
};

AudioFileIO::CheckedFile::CheckedFile (const juce::File& targetFile)
    : target (targetFile)
{
}

AudioFileIO::CheckedFile::~CheckedFile()
{
    output.reset();
    removeTemporary();
}

void AudioFileIO::CheckedFile::removeTemporary()
{
    if (temporary != juce::File())
        ::unlink (temporary.getFullPathName().toRawUTF8());
    InterruptCleanup::forget (std::exchange (cleanupSlot, -1));
    temporary = juce::File();
}

juce::OutputStream& AudioFileIO::CheckedFile::stream() noexcept
{
    return *output;
}

bool AudioFileIO::CheckedFile::open (juce::String& error)
{
    if (! AudioFileIO::checkWritableTarget (target, error))
        return false;

    // Beside the file really replaced, so that the final move is a rename
    // within one file system and replaces that file, not a link to it.
    destination = finalTarget (target);
    temporary = juce::TemporaryFile (destination).getFile();
    cleanupSlot = InterruptCleanup::remember (temporary);
    output = std::make_unique<Stream> (temporary, destination);
    if (! output->isOpen() || output->firstProblem().isNotEmpty())
    {
        error = cannotWrite (target, output->firstProblem());
        output.reset();
        removeTemporary();
        return false;
    }
    return true;
}

bool AudioFileIO::CheckedFile::finish (juce::String& error)
{
    if (output == nullptr)
    {
        error = cannotWrite (target, "it was never opened");
        return false;
    }

    const bool complete = output->close();
    const auto problem = output->firstProblem();
    output.reset();
    if (! complete)
    {
        removeTemporary();
        error = cannotWrite (target, problem + " (nothing was written)");
        return false;
    }
    return true;
}

bool AudioFileIO::CheckedFile::replaceTarget (juce::String& error)
{
    if (output != nullptr || temporary == juce::File()
        || ::rename (temporary.getFullPathName().toRawUTF8(), destination.getFullPathName().toRawUTF8()) != 0)
    {
        error = cannotWrite (target, "the finished file could not be moved into place");
        return false;
    }
    InterruptCleanup::forget (std::exchange (cleanupSlot, -1));
    temporary = juce::File();
    return true;
}

AudioFileIO::FloatWavWriter::FloatWavWriter (const juce::File& target, double rate, int channels)
    : file (target), sampleRate (rate), numChannels (channels)
{
}

AudioFileIO::FloatWavWriter::~FloatWavWriter() = default;

bool AudioFileIO::FloatWavWriter::open (juce::String& error)
{
    if (! file.open (error))
        return false;

    juce::WavAudioFormat wav;
    auto borrowed = std::make_unique<BorrowedOutputStream> (file.stream());
    // Sample data of 32 bits from float blocks is written as IEEE float.
    writer.reset (wav.createWriterFor (borrowed.get(), sampleRate, (unsigned int) numChannels, 32, {}, 0));
    if (writer == nullptr)
    {
        error = "cannot write 32-bit float WAV with " + juce::String (numChannels) + " channel(s) at "
              + juce::String (sampleRate) + " Hz";
        return false;
    }
    borrowed.release(); // the writer owns it now
    return true;
}

bool AudioFileIO::FloatWavWriter::write (const juce::AudioBuffer<float>& block, int numSamples)
{
    return writer != nullptr && writer->writeFromAudioSampleBuffer (block, 0, numSamples);
}

bool AudioFileIO::FloatWavWriter::finish (juce::String& error)
{
    // The writer completes the header when it goes; only then is the file whole.
    writer.reset();
    return file.finish (error);
}

bool AudioFileIO::checkWritableTarget (const juce::File& file, juce::String& error)
{
    struct stat info {};
    if (::lstat (file.getFullPathName().toRawUTF8(), &info) != 0)
    {
        if (errno != ENOENT)
        {
            error = cannotWrite (file, PathDescription::of (file));
            return false;
        }
        if (! file.getParentDirectory().isDirectory())
        {
            error = cannotWrite (file, "the folder does not exist");
            return false;
        }
        return true;
    }

    // Followed to its end, the name must be a regular file: a run that put a
    // regular file in place of a device, a FIFO or a folder would break what
    // uses them, and a link to nothing could be a trap laid for whoever runs it.
    if (::stat (file.getFullPathName().toRawUTF8(), &info) != 0 || ! S_ISREG (info.st_mode))
    {
        error = cannotWrite (file, PathDescription::of (file));
        return false;
    }
    return true;
}

bool AudioFileIO::checkWavName (const juce::File& file, juce::String& error)
{
    const auto extension = file.getFileExtension().fromFirstOccurrenceOf (".", false, false).toLowerCase();
    if (extension.isEmpty() || extension == "wav" || extension == "wave")
        return true;

    // Every format libsndfile knows, and the common ones it does not.
    juce::StringArray otherFormats { "mp3", "mp2", "m4a", "aac", "ogg", "opus", "oga", "wma", "ape", "wv", "alac", "mka",
                                     "aif", "aifc", "rf64", "bwf" };
    SF_FORMAT_INFO format {};
    int majorCount = 0;
    sf_command (nullptr, SFC_GET_FORMAT_MAJOR_COUNT, &majorCount, sizeof (majorCount));
    for (int i = 0; i < majorCount; ++i)
    {
        format.format = i;
        if (sf_command (nullptr, SFC_GET_FORMAT_MAJOR, &format, sizeof (format)) == 0 && format.extension != nullptr)
            otherFormats.add (juce::String (format.extension).toLowerCase());
    }
    otherFormats.removeString ("wav");

    if (! otherFormats.contains (extension))
        return true;
    error = cannotWrite (file, "the name ends in ." + extension + ", another audio format, but the output is "
                               "always 32-bit float WAV; name it .wav");
    return false;
}

juce::File AudioFileIO::finalTarget (const juce::File& file)
{
    char resolved[PATH_MAX];
    if (::realpath (file.getFullPathName().toRawUTF8(), resolved) != nullptr)
        return juce::File (juce::String::fromUTF8 (resolved));
    if (::realpath (file.getParentDirectory().getFullPathName().toRawUTF8(), resolved) != nullptr)
        return juce::File (juce::String::fromUTF8 (resolved)).getChildFile (file.getFileName());
    return file;
}

bool AudioFileIO::isSameFile (const juce::File& a, const juce::File& b)
{
    struct stat first {}, second {};
    const bool firstExists = ::stat (a.getFullPathName().toRawUTF8(), &first) == 0;
    const bool secondExists = ::stat (b.getFullPathName().toRawUTF8(), &second) == 0;
    if (firstExists && secondExists)
        return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
    if (firstExists || secondExists)
        return false;
    return finalTarget (a) == finalTarget (b);
}
