// The Standalone program. It is the framework's own standalone application
// (the same window, options and settings file), with what a program started
// from a shell owes its user in front of it: --help and --version, and one
// plain line instead of a crash when there is no display to open a window on.
//
// The framework's application takes the primary display's area for its first
// window without asking whether there is one: with no X display it ends in a
// segmentation fault. Everything up to that point (initialising the framework,
// creating the application) runs without a display, so the check sits at the
// start of initialise(), before any window exists.

#include <juce_audio_plugin_client/juce_audio_plugin_client.h>
#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_gui_extra/juce_gui_extra.h>
#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

#include "ui_kit/WindowPlacementKeeper.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>

namespace
{
// The name users type: the package installs the program under it.
constexpr const char* programName = "pavlore-corvanthil";

// Laid out as GNU programs lay out their help, so help2man can read it too.
juce::String usage()
{
    return juce::String ("Usage: ") + programName + " [OPTION]\n"
           "Opens the Pavlore Corvanthil harmonizer in a window of its own: it plays the\n"
           "sound card's input through the harmonizer. Choose the sound card with the\n"
           "Options button, Audio/MIDI Settings...\n"
           "\n"
           "  --help     display this help and exit\n"
           "  --version  output version information and exit\n"
           "\n"
           "The window needs a graphical display: the X display that DISPLAY names.\n";
}

juce::String versionText()
{
    return juce::String (programName) + " " + JucePlugin_VersionString + "\n";
}

/** Prints to standard output and makes sure it arrived: help sent to a full
    disk or a closed pipe is a failure, as it is for GNU programs. */
bool printToStandardOutput (const juce::String& text)
{
    const auto size = text.getNumBytesAsUTF8();
    errno = 0;
    if (std::fwrite (text.toRawUTF8(), 1, size, stdout) == size && std::fflush (stdout) == 0 && ! std::ferror (stdout))
        return true;

    std::cerr << programName << ": cannot write to standard output: "
              << (errno != 0 ? std::strerror (errno) : "the write failed") << std::endl;
    return false;
}

/** The display the framework tried: the one DISPLAY names or, with DISPLAY
    unset, the first local one, which is what its X11 code falls back on. */
juce::String describeTriedDisplay()
{
    const auto* name = std::getenv ("DISPLAY");
    if (name == nullptr || *name == '\0')
        return "\":0.0\" (DISPLAY is not set)";
    return "\"" + juce::String::fromUTF8 (name) + "\"";
}

bool hasDisplay()
{
    return juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr;
}
} // namespace

/** The framework's standalone application as it stands, with the checks above
    in front of its first window. */
class CorvanthilStandaloneApp : public juce::JUCEApplication
{
public:
    CorvanthilStandaloneApp()
    {
        juce::PropertiesFile::Options options;
        options.applicationName = getApplicationName();
        options.filenameSuffix = ".settings";
        options.osxLibrarySubFolder = "Application Support";
        options.folderName = "~/.config";
        appProperties.setStorageParameters (options);
    }

    const juce::String getApplicationName() override { return juce::CharPointer_UTF8 (JucePlugin_Name); }
    const juce::String getApplicationVersion() override { return JucePlugin_VersionString; }
    bool moreThanOneInstanceAllowed() override { return true; }
    void anotherInstanceStarted (const juce::String&) override {}

    void initialise (const juce::String&) override
    {
        // Like GNU programs: --help before --version, wherever each stands;
        // other arguments are ignored, as they always were.
        const auto arguments = getCommandLineParameterArray();
        if (arguments.contains ("--help"))
            return finishEarly (printToStandardOutput (usage()) ? 0 : 1);
        if (arguments.contains ("--version"))
            return finishEarly (printToStandardOutput (versionText()) ? 0 : 1);

        if (! hasDisplay())
        {
            std::cerr << programName << ": needs a graphical display and cannot open the X display "
                      << describeTriedDisplay() << std::endl;
            return finishEarly (1);
        }

        mainWindow.reset (createWindow());
       #if JUCE_STANDALONE_FILTER_WINDOW_USE_KIOSK_MODE
        juce::Desktop::getInstance().setKioskModeComponent (mainWindow.get(), false);
       #endif
        mainWindow->setVisible (true);
    }

    void shutdown() override
    {
        mainWindow = nullptr;
        appProperties.saveIfNeeded();
    }

    void systemRequestedQuit() override
    {
        if (mainWindow != nullptr)
            mainWindow->pluginHolder->savePluginState();

        if (juce::ModalComponentManager::getInstance()->cancelAllModalComponents())
        {
            juce::Timer::callAfterDelay (100, []
            {
                if (auto* app = juce::JUCEApplicationBase::getInstance())
                    app->systemRequestedQuit();
            });
        }
        else
        {
            quit();
        }
    }

private:
    juce::StandaloneFilterWindow* createWindow()
    {
       #ifdef JucePlugin_PreferredChannelConfigurations
        juce::StandalonePluginHolder::PluginInOuts channels[] = { JucePlugin_PreferredChannelConfigurations };
        const juce::Array<juce::StandalonePluginHolder::PluginInOuts> preferredChannels (channels, juce::numElementsInArray (channels));
       #else
        const juce::Array<juce::StandalonePluginHolder::PluginInOuts> preferredChannels;
       #endif

        // Sized to the editor and placed (centred, or where it was left last
        // time) before it is shown; a window manager that reports an early
        // size or a place of its own back afterwards must not win over that.
        // Resizing and moving it stay the user's: the window's frame and
        // resizer are drawn by the framework, so they go through the program.
        // The keeper answers a report before the window lays the editor out:
        // the window resizes itself to fit the editor, and would otherwise
        // ask for the reported size as its own.
        return new Zorvan::KeepsWindowPlacement<juce::StandaloneFilterWindow> (getApplicationName(),
            juce::LookAndFeel::getDefaultLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId),
            appProperties.getUserSettings(), false, juce::String(), nullptr, preferredChannels);
    }

    /** Ends the program from initialise(): the framework then skips its
        message loop and returns this code from main. */
    void finishEarly (int exitCode)
    {
        setApplicationReturnValue (exitCode);
        quit();
    }

    juce::ApplicationProperties appProperties;
    std::unique_ptr<juce::StandaloneFilterWindow> mainWindow;
};

juce::JUCEApplicationBase* juce_CreateApplication();
juce::JUCEApplicationBase* juce_CreateApplication()
{
    return new CorvanthilStandaloneApp();
}
