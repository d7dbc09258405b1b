// What the host writes and what it reports: standard output that cannot be
// written, state and preset files the plug-in takes nothing from, targets an
// ordinary user may not replace, signals and failed writes in the middle of a
// render, the longest names, and the WAV form other tools read.
#include "AudioFileIO.h"
#include "HostRun.h"
#include "HostTestFolder.h"
#include "InterruptCleanup.h"
#include "plugin/PavloreCorvanthilAudioProcessor.h"
#include "support/AudioMeasure.h"

#include <gtest/gtest.h>

#include <sndfile.h>

#include <csignal>
#include <iostream>
#include <fcntl.h>
#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
    constexpr double rate = 44100.0;
    constexpr uid_t nobody = 65534;

    /** How the host program is started: where its output streams go, as
        which user, under which limits and with which signals ignored. */
    struct Launch
    {
        juce::String program = CORVANTHIL_HOST_PROGRAM;
        juce::StringArray arguments;
        juce::String standardOutput = "/dev/null";
        juce::String standardError = "/dev/null";
        /** Standard descriptors the program starts without, as after `>&-`. */
        std::vector<int> closedDescriptors;
        bool asNobody = false;
        rlim_t fileSizeLimit = RLIM_INFINITY;
        std::vector<int> ignoredSignals;
        /** Without /proc the host cannot give a nameless file its name, and
            makes its temporary files with names, as on a file system that
            has no nameless files. */
        bool withoutProc = false;
    };

    /** Whether this process may run a program in a mount namespace of its own. */
    bool canHideProc()
    {
        return std::system ("unshare --mount --propagation private true 2>/dev/null") == 0;
    }

    /** Starts the program; only calls a forked child of a threaded process
        may make come between fork and exec. */
    pid_t launch (const Launch& how)
    {
        std::vector<std::string> words;
        if (how.withoutProc)
            words = { "/usr/bin/unshare", "--mount", "--propagation", "private", "/bin/sh", "-c",
                      "umount -l /proc && exec \"$0\" \"$@\"" };
        words.push_back (how.program.toStdString());
        for (const auto& argument : how.arguments)
            words.push_back (argument.toStdString());
        std::vector<char*> argv;
        for (auto& word : words)
            argv.push_back (word.data());
        argv.push_back (nullptr);
        const auto out = how.standardOutput.toStdString();
        const auto err = how.standardError.toStdString();

        const pid_t child = ::fork();
        if (child != 0)
            return child;

        const int outFile = ::open (out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int errFile = ::open (err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (outFile < 0 || errFile < 0 || ::dup2 (outFile, 1) < 0 || ::dup2 (errFile, 2) < 0)
            ::_exit (126);
        ::close (outFile);
        ::close (errFile);
        for (const int descriptor : how.closedDescriptors)
            ::close (descriptor);
        const rlimit noCore { 0, 0 };
        ::setrlimit (RLIMIT_CORE, &noCore);
        const rlimit fileSize { how.fileSizeLimit, how.fileSizeLimit };
        ::setrlimit (RLIMIT_FSIZE, &fileSize);
        for (const int signalNumber : how.ignoredSignals)
            ::signal (signalNumber, SIG_IGN);
        if (how.asNobody && (::setgroups (0, nullptr) != 0 || ::setresgid (nobody, nobody, nobody) != 0
                             || ::setresuid (nobody, nobody, nobody) != 0))
            ::_exit (126);
        ::execv (argv[0], argv.data());
        ::_exit (127);
    }

    struct Finished
    {
        int status = 0;
        juce::String standardError;

        bool exitedWith (int code) const { return WIFEXITED (status) && WEXITSTATUS (status) == code; }
        bool killedBy (int signalNumber) const { return WIFSIGNALED (status) && WTERMSIG (status) == signalNumber; }
    };

    /** Runs the program to its end; its standard error is kept in `scratch`,
        out of the folder a test watches. */
    Finished runToEnd (Launch how, const HostTestFolder& scratch)
    {
        how.standardError = scratch.file ("stderr.txt").getFullPathName();
        Finished finished;
        const auto child = launch (how);
        ::waitpid (child, &finished.status, 0);
        finished.standardError = scratch.file ("stderr.txt").loadFileAsString();
        return finished;
    }

    juce::StringArray lines (const juce::String& text)
    {
        return juce::StringArray::fromLines (text.trimEnd());
    }

    std::map<juce::String, juce::MemoryBlock> contentsOf (const juce::File& folder)
    {
        std::map<juce::String, juce::MemoryBlock> contents;
        for (const auto& entry : juce::RangedDirectoryIterator (folder, true, "*", juce::File::findFiles))
            entry.getFile().loadFileAsData (contents[entry.getFile().getRelativePathFrom (folder)]);
        return contents;
    }

    juce::MemoryBlock binaryState (const juce::XmlElement& document)
    {
        juce::MemoryBlock chunk;
        juce::AudioProcessor::copyXmlToBinary (document, chunk);
        return chunk;
    }

    juce::File writeBytes (const HostTestFolder& temp, const char* name, const juce::MemoryBlock& bytes)
    {
        const auto file = temp.file (name);
        file.replaceWithData (bytes.getData(), bytes.getSize());
        return file;
    }

    /** Whether a running host has begun a file in `folder`: one with a name
        there, or one without a name that only its descriptor shows. */
    bool isWritingInto (pid_t child, const HostTestFolder& temp, int filesBefore)
    {
        if (temp.listing().size() > filesBefore)
            return true;
        for (const auto& entry : juce::RangedDirectoryIterator (juce::File ("/proc/" + juce::String (child) + "/fd"), false, "*",
                                                                juce::File::findFilesAndDirectories))
            if (entry.getFile().getNativeLinkedTarget().startsWith (temp.folder().getFullPathName() + "/#"))
                return true;
        return false;
    }

    /** Tools that read WAV files and say so when one is not as it should be. */
    juce::String warningsOfOtherTools (const juce::File& wav)
    {
        const auto path = wav.getFullPathName().toStdString();
        juce::String said;
        for (const auto& command : { "sox --i '" + path + "' 2>&1", "sox '" + path + "' -n stat 2>&1",
                                     "sndfile-info '" + path + "' 2>&1" })
        {
            juce::ChildProcess tool;
            if (tool.start ({ "/bin/sh", "-c", juce::String (command) }))
                said << tool.readAllProcessOutput();
        }
        juce::String warnings;
        for (const auto& line : lines (said))
            if (line.containsIgnoreCase ("warn") || line.containsIgnoreCase ("should") || line.containsIgnoreCase ("error"))
                warnings << line << "\n";
        return warnings;
    }
}

TEST (HostOutput, StandardOutputThatCannotBeWrittenFailsTheRunInOneLine)
{
    HostTestFolder temp, scratch;
    struct Case { juce::StringArray arguments; const char* messagePart; };
    const Case cases[] = {
        { { "--help" },   "" },
        { { "describe" }, "" },
        { { "render", "demo", temp.file ("demo.wav").getFullPathName() }, "the render itself was written in full" },
    };
    for (const auto& c : cases)
    {
        Launch how;
        how.arguments = c.arguments;
        how.standardOutput = "/dev/full";
        const auto finished = runToEnd (how, scratch);
        const auto line = c.arguments.joinIntoString (" ");
        EXPECT_TRUE (finished.exitedWith (1)) << line << ": status " << finished.status;
        EXPECT_EQ (lines (finished.standardError).size(), 1) << line << "\n" << finished.standardError;
        EXPECT_TRUE (finished.standardError.contains ("cannot write to standard output: No space left on device"))
            << line << "\n" << finished.standardError;
        EXPECT_TRUE (finished.standardError.contains (c.messagePart)) << line << "\n" << finished.standardError;
    }
}

TEST (HostOutput, AClosedStandardOutputIsAFailedWriteThatLandsInNoFileOfTheRun)
{
    HostTestFolder temp, scratch;
    const auto in = temp.writeWav ("in.wav", { AudioMeasure::sine (440.0, rate, 4410, 0.5) }, rate).getFullPathName();
    const auto out = temp.file ("out.wav");
    const auto state = temp.file ("out.state");
    const juce::StringArray render { "render", in, out.getFullPathName(), "--state-out", state.getFullPathName() };

    struct Case { juce::StringArray arguments; std::vector<int> closed; const char* messagePart; };
    const Case cases[] = {
        { { "--help" },   { 1 },    "" },
        { { "describe" }, { 1 },    "" },
        { render,         { 1 },    " (the render itself was written in full)" },
        { render,         { 0, 1 }, " (the render itself was written in full)" },
        // Nothing can say so; the status still does.
        { render,         { 1, 2 }, nullptr },
    };
    for (const auto& c : cases)
    {
        out.deleteFile();
        state.deleteFile();
        Launch how;
        how.arguments = c.arguments;
        how.closedDescriptors = c.closed;
        const auto finished = runToEnd (how, scratch);
        const auto line = c.arguments.joinIntoString (" ") + " with " + juce::String ((int) c.closed.size()) + " closed";
        EXPECT_TRUE (finished.exitedWith (1)) << line << ": status " << finished.status;
        if (c.messagePart != nullptr)
        {
            EXPECT_EQ (finished.standardError.trimEnd(),
                       "corvanthil-host: cannot write to standard output: Bad file descriptor" + juce::String (c.messagePart))
                << line;
        }
        if (c.arguments[0] != "render")
            continue;

        // As when a full disk refuses the summary: the files are whole and
        // in place, and the summary went into neither of them.
        EXPECT_EQ (out.getSize(), AudioFileIO::FloatWavWriter::headerBytes + 4410 * 4) << line;
        EXPECT_EQ (HostTestFolder::readWav (out).channels.at (0).size(), 4410u) << line;
        juce::MemoryBlock saved;
        ASSERT_TRUE (state.loadFileAsData (saved)) << line;
        EXPECT_NE (juce::AudioProcessor::getXmlFromBinary (saved.getData(), (int) saved.getSize()), nullptr) << line;
        EXPECT_FALSE (saved.toString().contains ("rendered")) << line;
        EXPECT_EQ (temp.listing(), juce::StringArray ({ "in.wav", "out.state", "out.wav" })) << line;
    }
}

TEST (HostOutput, AStateOrPresetThePluginTakesNothingFromStopsTheRunAndWritesNothing)
{
    HostTestFolder temp;
    const auto in = temp.writeWav ("in.wav", { AudioMeasure::sine (440.0, rate, 4410, 0.5) }, rate).getFullPathName();

    PavloreCorvanthilAudioProcessor fresh;
    const auto fullState = fresh.createStateXml (false);
    const auto preset = fresh.createStateXml (true);
    ASSERT_NE (fullState, nullptr);
    ASSERT_NE (preset, nullptr);

    writeBytes (temp, "foreign.state", binaryState (juce::XmlElement ("otherProductState")));
    writeBytes (temp, "empty.state", binaryState (*juce::parseXML ("<zorvanPatch version=\"1.0\"/>")));
    writeBytes (temp, "preset.state", binaryState (*preset));
    ASSERT_TRUE (fullState->writeTo (temp.file ("state.pcxq")));

    struct Case { const char* option; const char* file; const char* messagePart; };
    const Case refused[] = {
        { "--state-in", "foreign.state", "took nothing from the state file" },
        { "--state-in", "empty.state",   "took nothing from the state file" },
        { "--state-in", "preset.state",  "took nothing from the state file" },
        { "--preset",   "state.pcxq",    "took nothing from the preset file" },
    };
    const auto before = temp.listing();
    for (const auto& c : refused)
    {
        const auto outcome = HostRun::run ({ "render", in, temp.file ("out.wav").getFullPathName(), c.option,
                                             temp.file (c.file).getFullPathName(), "--state-out",
                                             temp.file ("out.state").getFullPathName() });
        EXPECT_EQ (outcome.exitCode, 1) << c.file << "\n" << outcome.output;
        EXPECT_TRUE (outcome.output.contains (c.messagePart)) << c.file << "\n" << outcome.output;
        EXPECT_EQ (lines (outcome.output).size(), 1) << c.file << "\n" << outcome.output;
        EXPECT_EQ (temp.listing(), before) << c.file;
    }

    // Accepted as before, and said so: a state and a preset that hold exactly
    // the defaults (which change nothing in a fresh instance), and a preset
    // from a newer version.
    writeBytes (temp, "default.state", binaryState (*fullState));
    ASSERT_TRUE (preset->writeTo (temp.file ("default.pcxq")));
    auto newer = std::make_unique<juce::XmlElement> (*preset);
    auto* properties = newer->getChildByName ("Properties");
    ASSERT_NE (properties, nullptr);
    properties->setAttribute (properties->getAttributeName (2), "2.0");
    ASSERT_TRUE (newer->writeTo (temp.file ("newer.pcxq")));

    const Case accepted[] = {
        { "--state-in", "default.state", "state restored from" },
        { "--preset",   "default.pcxq",  "default.pcxq applied" },
        { "--preset",   "newer.pcxq",    "written by a newer version" },
    };
    for (const auto& c : accepted)
    {
        const auto outcome = HostRun::run ({ "render", in, temp.file ("out.wav").getFullPathName(), c.option,
                                             temp.file (c.file).getFullPathName() });
        EXPECT_EQ (outcome.exitCode, 0) << c.file << "\n" << outcome.output;
        EXPECT_TRUE (outcome.output.contains (c.messagePart)) << c.file << "\n" << outcome.output;
        EXPECT_EQ (lines (outcome.output).size(), 1) << c.file << "\n" << outcome.output;
        EXPECT_TRUE (temp.file ("out.wav").deleteFile()) << c.file;
    }
}

TEST (HostOutput, AnOrdinaryUserIsRefusedWhatTheyMayNotReplaceBeforeAnythingIsWritten)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to hand files to the user nobody; the rights of an ordinary user are not checked";

    HostTestFolder temp, scratch;
    const auto in = temp.writeWav ("in.wav", { AudioMeasure::sine (440.0, rate, 4410, 0.5) }, rate).getFullPathName();
    const auto path = [&] (const char* name) { return temp.file (name).getFullPathName(); };
    ASSERT_EQ (::chmod (temp.folder().getFullPathName().toRawUTF8(), 0755), 0);
    // The build folder may lie below one only its owner can enter (a clone in
    // a private temporary folder): the user runs a copy they can reach.
    ASSERT_EQ (::chmod (scratch.folder().getFullPathName().toRawUTF8(), 0755), 0);
    const auto program = scratch.file ("corvanthil-host");
    ASSERT_TRUE (juce::File (CORVANTHIL_HOST_PROGRAM).copyFileTo (program));
    ASSERT_EQ (::chmod (program.getFullPathName().toRawUTF8(), 0755), 0);
    ASSERT_EQ (::chmod (in.toRawUTF8(), 0644), 0);

    // The user's own folder, with an earlier render and a file they made read-only.
    ASSERT_TRUE (temp.file ("mine").createDirectory());
    ASSERT_TRUE (temp.file ("mine/out.wav").replaceWithText ("an earlier render"));
    ASSERT_TRUE (temp.file ("mine/locked.wav").replaceWithText ("kept"));
    for (const auto* name : { "mine", "mine/out.wav", "mine/locked.wav" })
        ASSERT_EQ (::chown (path (name).toRawUTF8(), nobody, nobody), 0);
    ASSERT_EQ (::chmod (path ("mine/locked.wav").toRawUTF8(), 0444), 0);
    // A folder like /tmp, holding root's file that anyone may write but only root replace.
    ASSERT_TRUE (temp.file ("sticky").createDirectory());
    ASSERT_EQ (::chmod (path ("sticky").toRawUTF8(), 01777), 0);
    ASSERT_TRUE (temp.file ("sticky/s.state").replaceWithText ("root's state"));
    ASSERT_EQ (::chmod (path ("sticky/s.state").toRawUTF8(), 0666), 0);
    // A folder of root's the user may not write in at all.
    ASSERT_TRUE (temp.file ("roots").createDirectory());

    struct Case { juce::StringArray arguments; const char* messagePart; };
    const Case refused[] = {
        { { "render", in, path ("mine/out.wav"), "--state-out", path ("sticky/s.state") }, "belongs to another user" },
        { { "render", in, path ("mine/locked.wav") },                                       "may not be written to" },
        { { "render", in, path ("mine/out.wav"), "--state-out", path ("roots/s.state") },   "may not be written to" },
    };
    const auto before = contentsOf (temp.folder());
    for (const auto& c : refused)
    {
        Launch how;
        how.program = program.getFullPathName();
        how.arguments = c.arguments;
        how.asNobody = true;
        const auto finished = runToEnd (how, scratch);
        const auto line = c.arguments.joinIntoString (" ");
        EXPECT_TRUE (finished.exitedWith (1)) << line << "\n" << finished.standardError;
        EXPECT_TRUE (finished.standardError.contains (c.messagePart)) << line << "\n" << finished.standardError;
        EXPECT_TRUE (finished.standardError.contains ("Permission denied") || finished.standardError.contains ("not permitted"))
            << line << "\n" << finished.standardError;
        EXPECT_EQ (lines (finished.standardError).size(), 1) << line << "\n" << finished.standardError;
        EXPECT_TRUE (contentsOf (temp.folder()) == before) << line << ": a file changed, appeared or went";
    }

    // What is theirs to replace, they may: their own file, a new name in the sticky folder.
    Launch allowed;
    allowed.program = program.getFullPathName();
    allowed.arguments = { "render", in, path ("mine/out.wav"), "--state-out", path ("sticky/own.state") };
    allowed.asNobody = true;
    const auto finished = runToEnd (allowed, scratch);
    ASSERT_TRUE (finished.exitedWith (0)) << finished.standardError;
    EXPECT_EQ (HostTestFolder::readWav (temp.file ("mine/out.wav")).channels.at (0).size(), 4410u);
    EXPECT_GT (temp.file ("sticky/own.state").getSize(), 1000);
}

TEST (HostOutput, NoEndingSignalNorAKillLeavesAFileBehind)
{
    HostTestFolder temp, scratch;
    // Long enough, in small blocks, that the run is still writing when the signal comes.
    const auto in = temp.writeWav ("in.wav", { AudioMeasure::sine (440.0, rate, 60 * (int) rate, 0.5) }, rate, 16);
    const auto out = temp.file ("out.wav");
    ASSERT_TRUE (out.replaceWithText ("an earlier render"));

    struct Case { int signalNumber; bool namedFiles; };
    std::vector<Case> cases;
    for (const int signalNumber : { SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGXFSZ, SIGXCPU, SIGVTALRM, SIGKILL })
        cases.push_back ({ signalNumber, false });
    // Files with names are removed by the handler; SIGKILL cannot be handled.
    if (canHideProc())
        for (const int signalNumber : { SIGQUIT, SIGUSR1, SIGALRM, SIGXFSZ, SIGXCPU, SIGTERM })
            cases.push_back ({ signalNumber, true });
    else
        std::cerr << "cannot run the host without /proc here; only files without names are checked\n";

    for (const auto& [signalNumber, namedFiles] : cases)
    {
        Launch how;
        how.arguments = { "render", in.getFullPathName(), out.getFullPathName(), "--block", "4",
                          "--state-out", temp.file ("out.state").getFullPathName() };
        how.withoutProc = namedFiles;
        const auto filesBefore = temp.listing().size();
        const auto child = launch (how);

        bool writing = false;
        for (int wait = 0; wait < 30000 && ! writing; wait += 2)
        {
            // Named, the audio and the state are both there to be removed.
            writing = namedFiles ? temp.listing().size() >= filesBefore + 2 : isWritingInto (child, temp, filesBefore);
            if (! writing)
                juce::Thread::sleep (2);
        }
        EXPECT_TRUE (writing) << "signal " << signalNumber << ": no output was begun";
        juce::Thread::sleep (50);
        ::kill (child, signalNumber);
        int status = 0;
        ASSERT_EQ (::waitpid (child, &status, 0), child);

        EXPECT_TRUE (WIFSIGNALED (status) && WTERMSIG (status) == signalNumber) << "signal " << signalNumber;
        EXPECT_EQ (temp.listing(), juce::StringArray ({ "in.wav", "out.wav" })) << "signal " << signalNumber;
        EXPECT_EQ (out.loadFileAsString(), "an earlier render") << "signal " << signalNumber;
    }
}

namespace
{
    const juce::File strace ("/usr/bin/strace");

    /** Whether strace may trace a program here (a container may forbid it). */
    bool canTrace()
    {
        return strace.existsAsFile() && std::system ("/usr/bin/strace -o /dev/null true 2>/dev/null") == 0;
    }

    /** The host program a tracer started, once it runs; -1 if it never
        does. strace starts children of its own first, to learn what the
        system lets it do. */
    pid_t tracedHost (pid_t tracer)
    {
        const auto children = juce::File ("/proc/" + juce::String (tracer) + "/task/" + juce::String (tracer) + "/children");
        for (int wait = 0; wait < 10000; wait += 2)
        {
            for (const auto& child : juce::StringArray::fromTokens (children.loadFileAsString(), " \n", ""))
                if (juce::File ("/proc/" + child + "/exe").getLinkedTarget() == juce::File (CORVANTHIL_HOST_PROGRAM))
                    return (pid_t) child.getIntValue();
            juce::Thread::sleep (2);
        }
        return -1;
    }

    juce::StringArray hiddenNames (const HostTestFolder& temp)
    {
        juce::StringArray hidden;
        for (const auto& name : temp.listing())
            if (name.startsWith ("."))
                hidden.add (name);
        return hidden;
    }
}

TEST (HostOutput, OnlyAKillWhileTheFilesAreMovedIntoPlaceLeavesHiddenNamesBehind)
{
    if (! canTrace())
        GTEST_SKIP() << "strace cannot trace here; the moment the files are moved into place is not held open";

    for (const int signalNumber : { SIGTERM, SIGKILL })
    {
        HostTestFolder temp;
        const auto in = temp.writeWav ("in.wav", { AudioMeasure::sine (440.0, rate, 4410, 0.5) }, rate);
        const auto out = temp.file ("out.wav");
        ASSERT_TRUE (out.replaceWithText ("an earlier render"));

        // Each move into place is held for two seconds, the moment in which
        // the finished files, and the one they replace, have hidden names.
        Launch how;
        how.program = strace.getFullPathName();
        how.arguments = { "-o", "/dev/null", "-f", "-e", "trace=rename,renameat,renameat2",
                          "-e", "inject=rename,renameat,renameat2:delay_enter=2000000",
                          CORVANTHIL_HOST_PROGRAM, "render", in.getFullPathName(), out.getFullPathName(),
                          "--state-out", temp.file ("out.state").getFullPathName() };
        const auto tracer = launch (how);
        const auto host = tracedHost (tracer);
        ASSERT_GT (host, 0);

        // The output, the state and the earlier render's second name.
        bool named = false;
        for (int wait = 0; wait < 60000 && ! named; wait += 2)
        {
            named = hiddenNames (temp).size() == 3;
            if (! named)
                juce::Thread::sleep (2);
        }
        EXPECT_TRUE (named) << "signal " << signalNumber << ": " << temp.listing().joinIntoString (", ");
        juce::Thread::sleep (50);
        ::kill (host, signalNumber);
        int status = 0;
        ASSERT_EQ (::waitpid (tracer, &status, 0), tracer);
        // strace ends as the program it traced did.
        EXPECT_TRUE (WIFSIGNALED (status) && WTERMSIG (status) == signalNumber) << "signal " << signalNumber << ": status " << status;

        if (signalNumber == SIGKILL)
        {
            // What --help warns of: the hidden names stay, and the targets are as the kill found them.
            EXPECT_EQ (hiddenNames (temp).size(), 3) << temp.listing().joinIntoString (", ");
            for (const auto& name : hiddenNames (temp))
                EXPECT_TRUE (name.startsWith (".corvanthil-") && name.endsWith (".tmp")) << name;
            EXPECT_EQ (out.loadFileAsString(), "an earlier render");
            continue;
        }
        // A signal that can be caught waits until both are in place, and takes every hidden name with it.
        EXPECT_EQ (temp.listing(), juce::StringArray ({ "in.wav", "out.state", "out.wav" })) << "signal " << signalNumber;
        EXPECT_EQ (HostTestFolder::readWav (out).channels.at (0).size(), 4410u) << "signal " << signalNumber;
        EXPECT_GT (temp.file ("out.state").getSize(), 1000) << "signal " << signalNumber;
    }
}

namespace
{
    /** A child process that holds a temporary file with a name, as a run
        does where the file system cannot make one without, and sends itself
        a signal that was ignored or not when it started. Its wait status. */
    int statusOfChildSignalledWhileHolding (const juce::File& named, int signalNumber, bool ignoredAtStart)
    {
        const pid_t child = ::fork();
        if (child == 0)
        {
            ::signal (signalNumber, ignoredAtStart ? SIG_IGN : SIG_DFL);
            InterruptCleanup::install();
            InterruptCleanup::remember (named);
            ::kill (::getpid(), signalNumber);
            ::_exit (3);
        }
        int status = 0;
        return ::waitpid (child, &status, 0) == child ? status : -1;
    }
}

TEST (HostOutput, WhereFilesMustHaveNamesEveryEndingSignalRemovesTheNamedOnes)
{
    struct Case { int signalNumber; bool ignoredAtStart; };
    std::vector<Case> cases;
    for (const int signalNumber : { SIGINT, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGXFSZ, SIGXCPU, SIGPIPE, SIGRTMIN + 3 })
        cases.push_back ({ signalNumber, false });
    // A signal ignored when the run began (nohup) stays ignored, and the run goes on.
    cases.push_back ({ SIGHUP, true });

    for (const auto& c : cases)
    {
        HostTestFolder temp;
        const auto named = temp.file (".corvanthil-abcdefghij.tmp");
        ASSERT_TRUE (named.replaceWithText ("half a render"));
        const auto status = statusOfChildSignalledWhileHolding (named, c.signalNumber, c.ignoredAtStart);
        if (c.ignoredAtStart)
        {
            EXPECT_TRUE (WIFEXITED (status) && WEXITSTATUS (status) == 3) << "signal " << c.signalNumber;
            EXPECT_TRUE (named.exists()) << "signal " << c.signalNumber;
        }
        else
        {
            EXPECT_TRUE (WIFSIGNALED (status) && WTERMSIG (status) == c.signalNumber) << "signal " << c.signalNumber;
            EXPECT_FALSE (named.exists()) << "signal " << c.signalNumber;
        }
    }
}

TEST (HostOutput, AWriteRefusedByAFileSizeLimitIsReportedAndLeavesNothing)
{
    HostTestFolder temp, scratch;
    // One second of mono float is 176 KB; the state about 27 KB.
    const auto in = temp.writeWav ("in.wav", { AudioMeasure::sine (440.0, rate, 44100, 0.5) }, rate, 16).getFullPathName();
    const auto shortIn = temp.writeWav ("short.wav", { AudioMeasure::sine (440.0, rate, 441, 0.5) }, rate, 16).getFullPathName();
    const auto out = temp.file ("out.wav").getFullPathName();

    struct Case { const char* what; juce::String input; bool withState; bool signalIgnored; };
    const Case cases[] = {
        { "audio past the limit, SIGXFSZ ignored", in,      false, true },
        { "state past the limit, SIGXFSZ ignored", shortIn, true,  true },
        { "audio past the limit, SIGXFSZ ends it", in,      false, false },
    };
    const auto before = contentsOf (temp.folder());
    for (const auto& c : cases)
    {
        Launch how;
        how.arguments = { "render", c.input, out };
        if (c.withState)
            how.arguments.addArray ({ "--state-out", temp.file ("out.state").getFullPathName() });
        how.fileSizeLimit = 20000;
        if (c.signalIgnored)
            how.ignoredSignals = { SIGXFSZ };
        const auto finished = runToEnd (how, scratch);

        if (c.signalIgnored)
        {
            EXPECT_TRUE (finished.exitedWith (1)) << c.what << ": status " << finished.status;
            EXPECT_TRUE (finished.standardError.contains ("cannot write")) << c.what << "\n" << finished.standardError;
            EXPECT_TRUE (finished.standardError.contains ("File too large")) << c.what << "\n" << finished.standardError;
            EXPECT_EQ (lines (finished.standardError).size(), 1) << c.what << "\n" << finished.standardError;
        }
        else
        {
            EXPECT_TRUE (finished.killedBy (SIGXFSZ)) << c.what << ": status " << finished.status;
        }
        EXPECT_TRUE (contentsOf (temp.folder()) == before) << c.what << ": " << temp.listing().joinIntoString (", ");
    }
}

TEST (HostOutput, OutputNamesAsLongAsTheFolderTakesAreWritten)
{
    HostTestFolder temp;
    const auto in = temp.writeWav ("in.wav", { AudioMeasure::sine (440.0, rate, 441, 0.5) }, rate).getFullPathName();
    for (const int length : { 243, 250, 255 })
    {
        const auto name = juce::String::repeatedString ("a", length - 4) + ".wav";
        const auto stateName = juce::String::repeatedString ("s", length - 6) + ".state";
        const auto outcome = HostRun::run ({ "render", in, temp.file (name).getFullPathName(),
                                             "--state-out", temp.file (stateName).getFullPathName() });
        EXPECT_EQ (outcome.exitCode, 0) << length << "\n" << outcome.output;
        juce::StringArray expected;
        for (const auto& entry : { name, juce::String ("in.wav"), stateName })
            expected.add (entry);
        EXPECT_EQ (temp.listing(), expected) << length;
        EXPECT_TRUE (temp.file (name).deleteFile() && temp.file (stateName).deleteFile()) << length;
    }
}

TEST (HostOutput, TheWavIsCanonicalFloatWithTheSamplesAsTheyWereAndNoToolWarns)
{
    HostTestFolder temp;
    // 16-bit input bypassed: each output sample is exactly the input's, as a float.
    std::vector<std::vector<float>> channels (2, std::vector<float> (5000));
    for (size_t i = 0; i < 5000; ++i)
    {
        channels[0][i] = (float) ((int) (i % 300) * 100 - 15000) / 32768.0f;
        channels[1][i] = (float) (-(int) (i % 77) * 400 + 15000) / 32768.0f;
    }
    const auto in = temp.writeWav ("in.wav", channels, 48000.0, 16).getFullPathName();
    const auto out = temp.file ("out.wav");
    const auto outcome = HostRun::run ({ "render", in, out.getFullPathName(), "--bypass", "--block", "333" });
    ASSERT_EQ (outcome.exitCode, 0) << outcome.output;

    SF_INFO info {};
    auto* file = sf_open (out.getFullPathName().toRawUTF8(), SFM_READ, &info);
    ASSERT_NE (file, nullptr) << sf_strerror (nullptr);
    EXPECT_EQ (info.format, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
    EXPECT_EQ (info.samplerate, 48000);
    ASSERT_EQ (info.channels, 2);
    ASSERT_EQ (info.frames, 5000);
    std::vector<float> decoded (10000);
    EXPECT_EQ (sf_readf_float (file, decoded.data(), 5000), 5000);
    sf_close (file);
    for (size_t i = 0; i < 5000; ++i)
        for (size_t c = 0; c < 2; ++c)
            ASSERT_EQ (decoded[i * 2 + c], channels[c][i]) << "frame " << i << " channel " << c;

    // The framework's reader, which the earlier tests use, reads the same.
    const auto again = HostTestFolder::readWav (out);
    EXPECT_TRUE (again.isFloat);
    EXPECT_EQ (again.channels, channels);

    ASSERT_EQ (HostTestFolder::missingTools ({ "sox", "sndfile-info" }), "");
    EXPECT_EQ (warningsOfOtherTools (out), "");
}

TEST (FloatWavWriter, TheHeaderTurnsToRf64PastFourGigabytesAndLibsndfileReadsTheLength)
{
    HostTestFolder temp;
    // Stereo float: 8 bytes a frame; the RIFF size counts 86 bytes of header.
    const juce::int64 lastRiffFrames = (0xffffffffLL - 86) / 8;
    struct Case { juce::int64 frames; int expectedFormat; };
    const Case cases[] = {
        { 1000,               SF_FORMAT_WAV },
        { lastRiffFrames,     SF_FORMAT_WAV },
        { lastRiffFrames + 1, SF_FORMAT_RF64 },
        { 700000000,          SF_FORMAT_RF64 },
    };
    for (const auto& c : cases)
    {
        const auto header = AudioFileIO::FloatWavWriter::header (48000.0, 2, c.frames);
        ASSERT_EQ (header.getSize(), (size_t) AudioFileIO::FloatWavWriter::headerBytes);
        // Sparse: the data costs no disk.
        const auto file = writeBytes (temp, "big.wav", header);
        ASSERT_EQ (::truncate (file.getFullPathName().toRawUTF8(), (off_t) (header.getSize() + (size_t) c.frames * 8)), 0);

        SF_INFO info {};
        auto* opened = sf_open (file.getFullPathName().toRawUTF8(), SFM_READ, &info);
        ASSERT_NE (opened, nullptr) << c.frames << ": " << sf_strerror (nullptr);
        EXPECT_EQ (info.format, c.expectedFormat | SF_FORMAT_FLOAT) << c.frames;
        EXPECT_EQ (info.frames, c.frames);
        EXPECT_EQ (info.channels, 2);
        EXPECT_EQ (info.samplerate, 48000);
        sf_close (opened);
        ASSERT_TRUE (file.deleteFile());
    }
}

TEST (CheckedFile, WhenOneTargetCannotBeReplacedTheOthersAreAsTheyWere)
{
    HostTestFolder temp;
    ASSERT_TRUE (temp.file ("old.txt").replaceWithText ("the earlier file"));

    for (const auto* first : { "old.txt", "new.txt" })
    {
        {
            AudioFileIO::CheckedFile replacing (temp.file (first)), blocked (temp.file ("blocked.txt"));
            juce::String error;
            for (auto* file : { &replacing, &blocked })
            {
                ASSERT_TRUE (file->open (error)) << error;
                file->stream().writeText ("a new file", false, false, nullptr);
                ASSERT_TRUE (file->finish (error)) << error;
            }
            // Something takes the second name while the run works: a folder with a file in it.
            ASSERT_TRUE (temp.file ("blocked.txt/inside").create());

            EXPECT_FALSE (AudioFileIO::CheckedFile::replaceTargets ({ &replacing, &blocked }, error)) << first;
            EXPECT_TRUE (error.contains ("blocked.txt")) << error;
            EXPECT_EQ (temp.file ("old.txt").loadFileAsString(), "the earlier file") << first;
        }
        // The files of a failed run take their temporary names with them.
        EXPECT_EQ (temp.listing(), juce::StringArray ({ "blocked.txt", "old.txt" })) << first << ": "
            << temp.listing().joinIntoString (", ");
        ASSERT_TRUE (temp.file ("blocked.txt").deleteRecursively());
    }
}
