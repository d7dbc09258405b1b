#include "AudioFileIO.h"

#include <cerrno>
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
    explicit Stream (const juce::File& file)
        : descriptor (::open (file.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644))
    {
        if (descriptor < 0)
            problem = std::strerror (errno);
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
    : target (targetFile), temporary (targetFile)
{
}

AudioFileIO::CheckedFile::~CheckedFile()
{
    output.reset();
    temporary.deleteTemporaryFile();
}

juce::OutputStream& AudioFileIO::CheckedFile::stream() noexcept
{
    return *output;
}

bool AudioFileIO::CheckedFile::open (juce::String& error)
{
    if (! AudioFileIO::checkWritableTarget (target, error))
        return false;

    output = std::make_unique<Stream> (temporary.getFile());
    if (! output->isOpen())
    {
        error = cannotWrite (target, output->firstProblem());
        output.reset();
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
        temporary.deleteTemporaryFile();
        error = cannotWrite (target, problem + " (nothing was written)");
        return false;
    }
    return true;
}

bool AudioFileIO::CheckedFile::replaceTarget (juce::String& error)
{
    if (output != nullptr || ! temporary.getFile().existsAsFile() || ! temporary.overwriteTargetFileWithTemporary())
    {
        error = cannotWrite (target, "the finished file could not be moved into place");
        return false;
    }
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
    if (file.isDirectory())
    {
        error = cannotWrite (file, "it is a folder");
        return false;
    }
    if (! file.getParentDirectory().isDirectory())
    {
        error = cannotWrite (file, "the folder does not exist");
        return false;
    }
    return true;
}

bool AudioFileIO::isSameFile (const juce::File& a, const juce::File& b)
{
    struct stat first {}, second {};
    if (::stat (a.getFullPathName().toRawUTF8(), &first) != 0
        || ::stat (b.getFullPathName().toRawUTF8(), &second) != 0)
        return false;
    return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}
