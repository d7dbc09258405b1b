#include "HostCommandLine.h"
#include "InterruptCleanup.h"
#include "PluginDescriber.h"
#include "PresetLoading.h"
#include "RenderSession.h"


#include <iostream>

namespace
{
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
}

int main (int argc, char* argv[])
{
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
            std::cout << HostCommandLine::usage();
            return 0;

        case HostCommand::Kind::describe:
            std::cout << PluginDescriber::describe (makePlugin);
            return 0;

        case HostCommand::Kind::render:
        {
            InterruptCleanup::install();
            RenderSession session (makePlugin, PresetLoading::loadPreset);
            juce::String error;
            if (! session.run (command.render, error))
                return fail (error);
            std::cout << session.summary() << std::endl;
            return 0;
        }
    }
    return 1;
}
