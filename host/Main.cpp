#include "HostCommandLine.h"
#include "InterruptCleanup.h"
#include "PluginDescriber.h"
#include "PresetLoading.h"
#include "RenderSession.h"


#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <iostream>

namespace
{
    /** A program started with standard input, output or error closed would
        hand that number to the first thing it opens (the framework's message
        pipe, the output file), and what it prints would go there. Each closed
        one gets /dev/null (the root folder where that is missing) opened for
        reading only: reading finds nothing, and a write fails as one to a
        closed descriptor does. False when one cannot be filled. */
    bool occupyClosedStandardDescriptors()
    {
        for (int descriptor = 0; descriptor <= 2; ++descriptor)
        {
            if (::fcntl (descriptor, F_GETFD) != -1 || errno != EBADF)
                continue;
            // The lowest free number is this one: those below it are open by now.
            int standIn = ::open ("/dev/null", O_RDONLY);
            if (standIn < 0)
                standIn = ::open ("/", O_RDONLY | O_DIRECTORY);
            if (standIn != descriptor)
                return false;
        }
        return true;
    }

    std::unique_ptr<juce::AudioProcessor> makePlugin()
    {
        return std::unique_ptr<juce::AudioProcessor> (createPluginFilter());
    }

    // One line a user can act on; the usage itself only when asked for.
    int fail (const juce::String& message)
    {
        std::cerr << "corvanthil-host: " << message << " (run corvanthil-host --help for the usage)" << std::endl;
        return 1;
    }

    /** Prints what the run has to say and makes sure it arrived: a full disk
        or a closed pipe behind standard output is a failed run, not one that
        printed nothing and passed. */
    int print (const juce::String& text, const char* whatFailedMeans)
    {
        const auto size = text.getNumBytesAsUTF8();
        errno = 0;
        const bool written = std::fwrite (text.toRawUTF8(), 1, size, stdout) == size && std::fflush (stdout) == 0;
        const int problem = errno;
        if (written && ! std::ferror (stdout))
            return 0;
        const auto reason = problem != 0 ? std::strerror (problem) : "the write failed";
        std::cerr << "corvanthil-host: cannot write to standard output: " << reason << whatFailedMeans << std::endl;
        return 1;
    }
}

int main (int argc, char* argv[])
{
    // Before anything is opened.
    if (! occupyClosedStandardDescriptors())
    {
        std::cerr << "corvanthil-host: cannot open /dev/null in place of a closed standard input, output or error"
                  << std::endl;
        return 1;
    }

    juce::StringArray arguments;
    for (int i = 1; i < argc; ++i)
        arguments.add (juce::String::fromUTF8 (argv[i]));

    const auto command = HostCommandLine::parse (arguments);
    if (command.error.isNotEmpty())
        return fail (command.error);

    // The plug-in expects what a host process has: a message thread (this one)
    // and the framework initialised on it.
    juce::ScopedJuceInitialiser_GUI framework;

    switch (command.kind)
    {
        case HostCommand::Kind::help:
            return print (HostCommandLine::usage(), "");

        case HostCommand::Kind::version:
            return print (HostCommandLine::versionLine(), "");

        case HostCommand::Kind::describe:
            return print (PluginDescriber::describe (makePlugin), "");

        case HostCommand::Kind::render:
        {
            InterruptCleanup::install();
            RenderSession session (makePlugin, PresetLoading::loadPreset);
            juce::String error;
            if (! session.run (command.render, error))
                return fail (error);
            return print (session.summary() + "\n", " (the render itself was written in full)");
        }
    }
    return 1;
}
