// corvanthil-validate: loads a built plug-in binary through JUCE's own hosting
// and checks what hosts rely on. Exit code 0 when every check passed.
#include "PluginUnderTest.h"
#include "ValidationChecks.h"

#include <iostream>

#include <X11/Xlib.h>

namespace
{
    // Hosts install an X error handler of their own; without one, a stray
    // BadAtom while a window manager is still starting ends the process.
    int ignoreXError (Display*, XErrorEvent*) { return 0; }

    int usage (const juce::String& problem)
    {
        std::cerr << "corvanthil-validate: " << problem << "\n"
                  << "usage: corvanthil-validate PLUGIN.vst3|PLUGIN.lv2|LV2-URI [--only CHECK[,CHECK...]] [--seed N]\n"
                  << "checks:";
        for (const auto& check : ValidationChecks::all())
            std::cerr << " " << check.name;
        std::cerr << std::endl;
        return 2;
    }
}

int main (int argc, char* argv[])
{
    juce::StringArray arguments;
    for (int i = 1; i < argc; ++i)
        arguments.add (juce::String::fromUTF8 (argv[i]));

    juce::String pluginFile;
    juce::StringArray only;
    juce::uint32 seed = 20261212;
    for (int i = 0; i < arguments.size(); ++i)
    {
        if (arguments[i] == "--only" && i + 1 < arguments.size())
            only = juce::StringArray::fromTokens (arguments[++i], ",", "");
        else if (arguments[i] == "--seed" && i + 1 < arguments.size())
            seed = (juce::uint32) arguments[++i].getLargeIntValue();
        else if (arguments[i].startsWith ("--") || pluginFile.isNotEmpty())
            return usage ("unexpected argument \"" + arguments[i] + "\"");
        else
            pluginFile = arguments[i];
    }
    if (pluginFile.isEmpty())
        return usage ("no plug-in given");
    for (const auto& name : only)
    {
        const auto& checks = ValidationChecks::all();
        if (std::none_of (checks.begin(), checks.end(), [&] (const auto& c) { return name == c.name; }))
            return usage ("unknown check \"" + name + "\"");
    }

    XSetErrorHandler (ignoreXError);
    juce::ScopedJuceInitialiser_GUI framework;
    int failures = 0;
    {
        PluginUnderTest plugin;
        juce::String error;
        if (! plugin.find (pluginFile, error))
            return usage (error);

        std::cout << "validating " << plugin.description().name << " (" << plugin.formatName() << ", "
                  << plugin.description().fileOrIdentifier << "), seed " << (int) seed << std::endl;

        ValidationReport report;
        ClosedEditors closedEditors;
        ValidationChecks::Context context { plugin, report, seed, closedEditors };
        for (const auto& check : ValidationChecks::all())
        {
            if (! only.isEmpty() && ! only.contains (check.name))
                continue;
            std::cout << "running " << check.name << std::endl;
            check.run (context);
        }
        // Nothing dispatches messages from here on, so closed editors can go.
        closedEditors.release();

        std::cout << report.text() << std::endl;
        failures = report.numFailures();
        std::cout << report.summary() << std::endl;
    }
    return failures == 0 ? 0 : 1;
}
