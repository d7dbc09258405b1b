#include "AudioFileIO.h"

#include "InterruptCleanup.h"
#include "PathDescription.h"

#include <sndfile.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <csignal>
#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
    juce::String cannotWrite (const juce::File& file, const juce::String& reason)
    {
        return "cannot write " + file.getFullPathName() + ": " + reason;
    }

    juce::String systemError (int number)
    {
        return std::strerror (number);
    }

    /** A name of fixed, short length in `folder` that no file has yet: one
        derived from the target's name would not fit beside a target whose
        name is already as long as the file system allows. */
    juce::File unusedTemporaryName (const juce::File& folder)
    {
        static const char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
        auto& random = juce::Random::getSystemRandom();
        for (;;)
        {
            juce::String name (".corvanthil-");
            for (int i = 0; i < 10; ++i)
                name << letters[random.nextInt ((int) sizeof (letters) - 1)];
            const auto candidate = folder.getChildFile (name + ".tmp");
            struct stat info {};
            // Whatever else keeps the name from being looked at, making the file will say.
            if (::lstat (candidate.getFullPathName().toRawUTF8(), &info) != 0)
                return candidate;
        }
    }

    /** Opens a file that will replace `destination`: without a name where
        the file system offers that, so that while it is written no signal,
        not even SIGKILL, can leave it behind; else under a hidden temporary
        name, returned in `named`. -1 with errno set when neither can be made. */
    int createTemporary (const juce::File& destination, mode_t mode, juce::File& named)
    {
        // The nameless file is given its name through /proc, which must be there.
        if (::access ("/proc/self/fd", X_OK) == 0)
        {
            const auto folder = destination.getParentDirectory().getFullPathName();
            const int unnamed = ::open (folder.toRawUTF8(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
            if (unnamed >= 0 || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL))
                return unnamed;
        }

        for (;;)
        {
            named = unusedTemporaryName (destination.getParentDirectory());
            const int descriptor = ::open (named.getFullPathName().toRawUTF8(),
                                           O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
            if (descriptor >= 0 || errno != EEXIST)
            {
                if (descriptor < 0)
                    named = juce::File();
                return descriptor;
            }
        }
    }

    /** Why whoever runs this may not put a new file in place of `destination`,
        or empty when they may. rename(2) needs write and search rights on the
        folder and, in a sticky folder (like /tmp), that the file replaced is
        theirs or the folder is; the file's own mode is what cp and sox look at
        before they replace a file, and so do we. */
    juce::String whyNotReplaceable (const juce::File& destination, bool& exists)
    {
        const auto path = destination.getFullPathName();
        const auto folder = destination.getParentDirectory().getFullPathName();
        struct stat file {}, directory {};
        exists = ::stat (path.toRawUTF8(), &file) == 0;

        if (::faccessat (AT_FDCWD, folder.toRawUTF8(), W_OK | X_OK, AT_EACCESS) != 0)
            return "its folder " + folder + " may not be written to (" + systemError (errno) + ")";
        if (! exists)
            return {};
        if (::faccessat (AT_FDCWD, path.toRawUTF8(), W_OK, AT_EACCESS) != 0)
            return "the existing file may not be written to (" + systemError (errno) + ")";

        const auto user = ::geteuid();
        if (::stat (folder.toRawUTF8(), &directory) == 0 && (directory.st_mode & S_ISVTX) != 0
            && user != 0 && user != file.st_uid && user != directory.st_uid)
            return "the existing file belongs to another user and its folder " + folder
                 + " is sticky: only that user may replace it (" + systemError (EPERM) + ")";
        return {};
    }

    /** Every ending signal between a name appearing and it being recorded
        for removal would leave it behind; blocked, they wait until it is. */
    struct SignalsHeld
    {
        SignalsHeld()
        {
            sigset_t all;
            sigfillset (&all);
            ::pthread_sigmask (SIG_BLOCK, &all, &previous);
        }
        ~SignalsHeld() { ::pthread_sigmask (SIG_SETMASK, &previous, nullptr); }
        sigset_t previous;
    };
}

/** Unbuffered writes straight to the file, each one retried until every
    byte is taken or the system names its error: the framework's file stream
    counts a short write (what a filling disk gives first) as no error at all. */
class AudioFileIO::CheckedFile::Stream : public juce::OutputStream
{
public:
    explicit Stream (int openDescriptor) : descriptor (openDescriptor) {}

    ~Stream() override
    {
        if (descriptor >= 0)
            ::close (descriptor);
    }

    int fileDescriptor() const noexcept { return descriptor; }
    const juce::String& firstProblem() const noexcept { return problem; }

    /** Gives the file the owner and mode of the one it replaces, so a
        private file stays private from its first byte on. */
    void takeOwnerAndModeOf (const juce::File& replacing)
    {
        struct stat existing {};
        if (::stat (replacing.getFullPathName().toRawUTF8(), &existing) != 0)
            return;
        // Only root may hand a file to another owner; for anyone else it already is theirs or stays so.
        [[maybe_unused]] const auto owned = ::fchown (descriptor, existing.st_uid, existing.st_gid);
        if (::fchmod (descriptor, existing.st_mode & 07777) != 0)
            fail();
    }

    void flush() override {}
    juce::int64 getPosition() override { return position; }

    bool setPosition (juce::int64 newPosition) override
    {
        if (descriptor < 0 || ::lseek (descriptor, (off_t) newPosition, SEEK_SET) < 0)
            return fail();
        position = newPosition;
        return true;
    }

    bool write (const void* data, size_t numBytes) override
    {
        auto* bytes = static_cast<const char*> (data);
        while (numBytes > 0)
        {
            if (descriptor < 0)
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

    /** Makes sure the data is on the disk; false when anything on the way failed. */
    bool sync()
    {
        if (descriptor >= 0 && ::fsync (descriptor) != 0 && errno != EINVAL)
            fail();
        return problem.isEmpty();
    }

    /** Some file systems report a failed write only when the file is closed. */
    bool close()
    {
        if (descriptor >= 0 && ::close (descriptor) != 0)
            fail();
        descriptor = -1;
        return problem.isEmpty();
    }

private:
    bool fail()
    {
        if (problem.isEmpty())
            problem = errno != 0 ? systemError (errno) : juce::String ("the write was cut short");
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
    removeNames();
}

void AudioFileIO::CheckedFile::removeNames()
{
    for (auto* name : { &temporary, &kept })
        if (*name != juce::File())
            ::unlink (name->getFullPathName().toRawUTF8());
    InterruptCleanup::forget (std::exchange (temporarySlot, -1));
    InterruptCleanup::forget (std::exchange (keptSlot, -1));
    temporary = juce::File();
    kept = juce::File();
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
    const auto reason = whyNotReplaceable (destination, targetExisted);
    if (reason.isNotEmpty())
    {
        error = cannotWrite (target, reason);
        return false;
    }

    int descriptor = -1;
    {
        const SignalsHeld held;
        descriptor = createTemporary (destination, targetExisted ? 0600 : 0644, temporary);
        if (temporary != juce::File())
            temporarySlot = InterruptCleanup::remember (temporary);
    }
    if (descriptor < 0)
    {
        error = cannotWrite (target, systemError (errno));
        return false;
    }

    output = std::make_unique<Stream> (descriptor);
    if (targetExisted)
        output->takeOwnerAndModeOf (destination);
    if (output->firstProblem().isNotEmpty())
    {
        error = cannotWrite (target, output->firstProblem());
        output.reset();
        removeNames();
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

    if (! output->sync())
    {
        error = cannotWrite (target, output->firstProblem() + " (nothing was written)");
        output.reset();
        removeNames();
        return false;
    }
    finished = true;
    return true;
}

bool AudioFileIO::CheckedFile::giveTemporaryName (juce::String& error)
{
    if (temporary == juce::File())
    {
        // A file without a name gets one through its descriptor's entry in
        // /proc: linkat with AT_EMPTY_PATH would need a capability users lack.
        const juce::String descriptorPath ("/proc/self/fd/" + juce::String (output->fileDescriptor()));
        for (;;)
        {
            const SignalsHeld held;
            const auto name = unusedTemporaryName (destination.getParentDirectory());
            if (::linkat (AT_FDCWD, descriptorPath.toRawUTF8(), AT_FDCWD, name.getFullPathName().toRawUTF8(),
                          AT_SYMLINK_FOLLOW) == 0)
            {
                temporary = name;
                temporarySlot = InterruptCleanup::remember (temporary);
                break;
            }
            if (errno != EEXIST)
            {
                error = cannotWrite (target, systemError (errno) + " (nothing was written)");
                return false;
            }
        }
    }

    if (! output->close())
    {
        error = cannotWrite (target, output->firstProblem() + " (nothing was written)");
        return false;
    }
    return true;
}

bool AudioFileIO::CheckedFile::keepReplacedFile()
{
    if (! targetExisted)
        return true;

    for (;;)
    {
        const SignalsHeld held;
        const auto name = unusedTemporaryName (destination.getParentDirectory());
        if (::link (destination.getFullPathName().toRawUTF8(), name.getFullPathName().toRawUTF8()) == 0)
        {
            kept = name;
            keptSlot = InterruptCleanup::remember (kept);
            return true;
        }
        if (errno != EEXIST)
            return false;
    }
}

bool AudioFileIO::CheckedFile::putBack()
{
    if (! targetExisted)
        return ::unlink (destination.getFullPathName().toRawUTF8()) == 0;
    if (kept == juce::File() || ::rename (kept.getFullPathName().toRawUTF8(), destination.getFullPathName().toRawUTF8()) != 0)
        return false;
    InterruptCleanup::forget (std::exchange (keptSlot, -1));
    kept = juce::File();
    return true;
}

bool AudioFileIO::CheckedFile::replaceTargets (std::initializer_list<CheckedFile*> files, juce::String& error)
{
    // First everything that can fail without touching a target: each file
    // gets its name beside its target (the folder's entry is made here, on a
    // full disk too) and each file it replaces a second name to come back by.
    std::vector<CheckedFile*> pending;
    for (auto* file : files)
    {
        if (file == nullptr)
            continue;
        if (! file->finished || file->output == nullptr)
        {
            error = cannotWrite (file->target, "it was not finished");
            return false;
        }
        if (! file->giveTemporaryName (error))
            return false;
        pending.push_back (file);
    }

    // A replaced file that could not be given a second name (a hard link may
    // be refused for a file the user does not own) cannot be put back, so it
    // goes last: then nothing after it can fail.
    for (auto* file : pending)
        file->keepReplacedFile();
    std::stable_partition (pending.begin(), pending.end(),
                           [] (const CheckedFile* file) { return ! file->targetExisted || file->kept != juce::File(); });

    // A signal in the middle would end the run with some targets replaced and
    // others not; held back, it ends the run once all are, or none.
    const SignalsHeld held;

    for (size_t i = 0; i < pending.size(); ++i)
    {
        auto& file = *pending[i];
        if (::rename (file.temporary.getFullPathName().toRawUTF8(), file.destination.getFullPathName().toRawUTF8()) == 0)
        {
            InterruptCleanup::forget (std::exchange (file.temporarySlot, -1));
            file.temporary = juce::File();
            continue;
        }

        error = cannotWrite (file.target, systemError (errno) + " (nothing was written)");
        for (size_t done = 0; done < i; ++done)
        {
            auto& replaced = *pending[done];
            if (replaced.putBack())
                continue;
            error << "; " << replaced.target.getFullPathName() << " was already replaced and could not be put back";
            if (replaced.kept != juce::File())
            {
                // The only copy of what was there: it stays, and the user learns where.
                error << " (the earlier file is " << replaced.kept.getFullPathName() << ")";
                InterruptCleanup::forget (std::exchange (replaced.keptSlot, -1));
                replaced.kept = juce::File();
            }
        }
        return false;
    }

    for (auto* file : pending)
        file->removeNames();
    return true;
}

AudioFileIO::FloatWavWriter::FloatWavWriter (const juce::File& target, double rate, int channels)
    : checkedFile (target), sampleRate (rate), numChannels (channels)
{
}

AudioFileIO::FloatWavWriter::~FloatWavWriter() = default;

namespace
{
    // Interleaved frames go to the file in pieces of this many.
    constexpr int framesPerWrite = 4096;

    void appendTag (juce::MemoryOutputStream& out, const char* fourCharacters)
    {
        out.write (fourCharacters, 4);
    }
}

juce::MemoryBlock AudioFileIO::FloatWavWriter::header (double rate, int channels, juce::int64 frames)
{
    const auto bytesPerFrame = (juce::int64) channels * 4;
    const auto dataBytes = frames * bytesPerFrame;
    // Everything after the RIFF size field: the form type, the ds64 room,
    // fmt, fact and the data chunk's header.
    const auto riffBytes = (juce::int64) headerBytes - 8 + dataBytes;
    const bool rf64 = riffBytes > (juce::int64) 0xffffffffu;
    constexpr juce::uint32 sizeInDs64 = 0xffffffffu;

    juce::MemoryOutputStream out;
    appendTag (out, rf64 ? "RF64" : "RIFF");
    out.writeInt ((int) (rf64 ? sizeInDs64 : (juce::uint32) riffBytes));
    appendTag (out, "WAVE");

    // A RIFF file keeps the room the ds64 chunk takes, so it can grow past 4 GB in place.
    appendTag (out, rf64 ? "ds64" : "JUNK");
    out.writeInt (28);
    out.writeInt64 (rf64 ? riffBytes : 0);
    out.writeInt64 (rf64 ? dataBytes : 0);
    out.writeInt64 (rf64 ? frames : 0);
    out.writeInt (0);

    appendTag (out, "fmt ");
    out.writeInt (18);
    out.writeShort (3); // IEEE float
    out.writeShort ((short) channels);
    out.writeInt ((int) (juce::uint32) rate);
    out.writeInt ((int) (juce::uint32) ((juce::uint32) rate * bytesPerFrame));
    out.writeShort ((short) bytesPerFrame);
    out.writeShort (32);
    out.writeShort (0); // no extension: what readers look for in every format but plain PCM

    appendTag (out, "fact");
    out.writeInt (4);
    out.writeInt ((int) (rf64 ? sizeInDs64 : (juce::uint32) frames));

    appendTag (out, "data");
    out.writeInt ((int) (rf64 ? sizeInDs64 : (juce::uint32) dataBytes));
    jassert (out.getDataSize() == (size_t) headerBytes);
    return out.getMemoryBlock();
}

bool AudioFileIO::FloatWavWriter::open (juce::String& error)
{
    if (! checkedFile.open (error))
        return false;

    interleaved.allocate ((size_t) framesPerWrite * (size_t) numChannels, true);
    // Room for the header, written whole once the length is known.
    const auto placeholder = header (sampleRate, numChannels, 0);
    writeFailed = ! checkedFile.stream().write (placeholder.getData(), placeholder.getSize());
    return true;
}

bool AudioFileIO::FloatWavWriter::write (const juce::AudioBuffer<float>& block, int numSamples)
{
    if (writeFailed)
        return false;

    for (int start = 0; start < numSamples; start += framesPerWrite)
    {
        const int frames = juce::jmin (framesPerWrite, numSamples - start);
        auto* out = interleaved.get();
        for (int frame = 0; frame < frames; ++frame)
            for (int channel = 0; channel < numChannels; ++channel)
            {
                juce::uint32 bits;
                std::memcpy (&bits, block.getReadPointer (channel, start + frame), sizeof (bits));
                *out++ = juce::ByteOrder::swapIfBigEndian (bits);
            }

        if (! checkedFile.stream().write (interleaved.get(), (size_t) frames * (size_t) numChannels * sizeof (float)))
        {
            writeFailed = true;
            return false;
        }
        framesWritten += frames;
    }
    return true;
}

bool AudioFileIO::FloatWavWriter::finish (juce::String& error)
{
    auto& stream = checkedFile.stream();
    const auto complete = header (sampleRate, numChannels, framesWritten);
    if (! writeFailed)
        writeFailed = ! stream.setPosition (0) || ! stream.write (complete.getData(), complete.getSize());
    // A failed write is named with the system's reason by the file's own check.
    if (! checkedFile.finish (error))
        return false;
    if (writeFailed)
        error = "the audio could not be written whole";
    return ! writeFailed;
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
