/*
 * Turns the arguments of corvanthil-host into a HostCommand, and supplies its help and version
 * texts. parse settles the kind first (help, then version, then describe or render); for render it
 * walks the arguments left to right, fills RenderOptions from the options and collects exactly two
 * positional names. The first problem found returns a command carrying only an error message.
 * parseInteger and parseUnitValue are the strict number readers parse uses.
 */
#include "HostCommandLine.h"

#include "ChannelLayout.h"
#include "plugin/ProductInfo.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace
{
    // Larger blocks than this are no longer a host's buffer but a typo.
    constexpr juce::int64 largestBlockSize = 1 << 16;

    // The command keeps its default kind, so a caller must look at error before kind.
    HostCommand refuse (const juce::String& message)
    {
        HostCommand command;
        command.error = message;
        return command;
    }

    // NAME=VALUE. What VALUE means depends on the parameter, so it is kept as
    // text and read once the plug-in is there; a plain normalised number is
    // also kept as the value itself.
    bool parseSetting (const juce::String& text, ParameterSetting& setting, juce::String& error)
    {
        // With no '=' indexOfChar gives -1: the name is empty and the value is the whole text, so
        // the check below refuses it; "=5" gives 0 and is refused too.
        const int equals = text.indexOfChar ('=');
        setting.parameterName = text.substring (0, juce::jmax (0, equals)).trim();
        setting.valueText = text.substring (equals + 1).trim();
        if (equals <= 0 || setting.parameterName.isEmpty() || setting.valueText.isEmpty())
        {
            error = "expected NAME=VALUE, got \"" + text + "\"";
            return false;
        }

        // "0.5" keeps 0.5, while "D", "+5th" or a choice index such as "2" fall outside 0 to 1 and
        // leave value at 0 with only valueText to go by.
        if (! HostCommandLine::parseUnitValue (setting.valueText, setting.value))
            setting.value = 0.0f;
        return true;
    }

    // Every option; all but --bypass are followed by a value.
    constexpr const char* optionNames[] = {
        "--layout", "--block", "--set", "--at", "--program", "--state-in", "--state-out", "--preset",
        "--bypass", "--bypass-at",
    };

    // Names must match exactly, so "--block=512" is an unknown option.
    bool isKnownOption (const juce::String& name)
    {
        return std::any_of (std::begin (optionNames), std::end (optionNames),
                            [&] (const char* known) { return name == known; });
    }

    bool asksForHelp (const juce::String& argument)
    {
        // parse checks every argument with this, so "render in.wav out.wav -h" shows help instead
        // of rendering.
        return argument == "--help" || argument == "-h";
    }
}

bool HostCommandLine::parseInteger (const juce::String& text, juce::int64& result)
{
    const auto trimmed = text.trim();
    // '-' is allowed anywhere here, but "1-2" still fails below, because strtoll stops at the
    // second '-'.
    if (trimmed.isEmpty() || ! trimmed.containsOnly ("-0123456789"))
        return false;

    // errno is cleared so that a number out of range of int64, which strtoll flags with ERANGE, is
    // refused.
    errno = 0;
    char* end = nullptr;
    const auto value = std::strtoll (trimmed.toRawUTF8(), &end, 10);
    if (errno != 0 || end == nullptr || *end != '\0')
        return false;

    // result is written only on success, so a caller's earlier value survives a refusal.
    result = value;
    return true;
}

bool HostCommandLine::parseUnitValue (const juce::String& text, float& result)
{
    const auto trimmed = text.trim();
    if (trimmed.isEmpty())
        return false;

    char* end = nullptr;
    const auto value = std::strtod (trimmed.toRawUTF8(), &end);
    // Anything strtod does not take whole, "nan", "inf" and values outside 0 to 1 are refused;
    // "5e-1" passes as 0.5.
    if (end == nullptr || *end != '\0' || ! std::isfinite (value) || value < 0.0 || value > 1.0)
        return false;

    result = (float) value;
    return true;
}

// Laid out as GNU programs lay out their help (usage lines, paragraphs,
// option lines with their descriptions in one column), which help2man turns
// into the man page the package ships.
juce::String HostCommandLine::usage()
{
    // The option lines here and optionNames must be kept in step: an option added to one only is
    // either undocumented or refused.
    return "Usage: corvanthil-host describe\n"
           "  or:  corvanthil-host render IN|demo OUT.wav [options]\n"
           "  or:  corvanthil-host --help\n"
           "  or:  corvanthil-host --version\n"
           "Plays an audio file through the Pavlore Corvanthil harmonizer (render), or lists\n"
           "its parameters with every choice and range (describe).\n"
           "\n"
           "IN is a WAV (PCM, float, extensible, RF64), AIFF/AIFC or FLAC file (an ID3 tag in\n"
           "front of it is skipped), or demo for the built-in phrase. A file cut short (its\n"
           "header declares more sample data than it holds), whose sizes disagree or that\n"
           "cannot be decoded stops the run with no output; only the samples its header\n"
           "sizes are played. A length its writer could not know is read to the end of the\n"
           "file, before any tags appended to it: a FLAC that counts no frames, and the\n"
           "placeholder sizes tools such as sox leave in a WAV or AIFF header when they write\n"
           "to a pipe.\n"
           "\n"
           "OUT is always written as 32-bit float WAV at IN's rate: a name ending in another\n"
           "format's extension (.flac, .aiff, .mp3...) is refused. OUT and --state-out must be\n"
           "regular files or new names (a name ending in / names a folder and is refused; a\n"
           "link writes the file it points to, an existing file keeps its mode), and differ\n"
           "from every file the run reads and from each other.\n"
           "Both are checked before the render (an existing file must be one you may write,\n"
           "and yours in a sticky folder such as /tmp), written beside their targets and moved\n"
           "into place together when both are complete: a failed run replaces neither. A run\n"
           "ended by a signal removes its temporary files and replaces both or neither, save\n"
           "for SIGKILL, which no program can catch: in the moment the finished files are\n"
           "moved into place it can leave hidden .corvanthil-*.tmp files beside the targets\n"
           "and one target replaced but not the other, and on a file system without unnamed\n"
           "files (ext4, xfs, btrfs and tmpfs have them) it can leave those files at any time.\n"
           "\n"
           "Options:\n"
           "  --layout mono|mono-stereo|stereo   channel layout (default: from IN's channel count)\n"
           "  --block N[,N...]                   block sizes, cycled (default 512)\n"
           "  --set NAME=VALUE                   set a parameter before preparation\n"
           "  --at SAMPLE:NAME=VALUE             automation before the block that contains SAMPLE\n"
           "  --program N                        select a program before preparation\n"
           "  --state-in FILE                    restore a saved state chunk first\n"
           "  --state-out FILE                   save the state chunk after rendering\n"
           "  --preset FILE                      load a preset document before preparation\n"
           "  --bypass                           master bypass on for the whole render\n"
           "  --bypass-at SAMPLE                 master bypass on from the block that contains SAMPLE\n"
           "A state or preset the plug-in takes nothing from stops the run. A SAMPLE at or past\n"
           "the end of IN is refused: before the render when IN's length is known, else once\n"
           "the render has read IN, before any file is replaced.\n"
           "\n"
           "Before preparation the order is: state, preset, program, single values.\n"
           "A VALUE is read as, in this order: the parameter's own text, as describe lists it\n"
           "(key=D, scale=\"Aeolian (Minor)\", harmony1Note=+5th, linkOn=Off; case does not\n"
           "matter where that is unambiguous); a number from 0 to 1, the normalised value, for\n"
           "every parameter (key=0.5 is F#, key=1 is B), which for the number parameters is also\n"
           "their plain value; for a choice, a whole number from 2 up, the index of the choice\n"
           "counted from 0 (key=2 is D, harmony1Note=12 is +5th; name the first two by their\n"
           "texts).\n"
           "\n"
           "  -h, --help     display this help and exit\n"
           "      --version  output version information and exit\n";
}

juce::String HostCommandLine::versionLine()
{
    return "corvanthil-host " + Zorvan::ProductInfo::productVersion + "\n";
}

HostCommand HostCommandLine::parse (const juce::StringArray& arguments)
{
    // An empty argument list is refused, not treated as a request for help.
    if (arguments.isEmpty())
        return refuse ("no command given");

    const auto& verb = arguments[0];
    // {} is the default command: kind help with no error. The word help counts only in first
    // place, -h and --help anywhere.
    if (verb == "help" || std::any_of (arguments.begin(), arguments.end(), asksForHelp))
        return {};
    // Help before version wherever each stands, as GNU programs do.
    if (arguments.contains ("--version"))
    {
        HostCommand command;
        command.kind = HostCommand::Kind::version;
        return command;
    }

    if (verb == "describe")
    {
        // describe with anything after it is refused, naming the first extra argument.
        if (arguments.size() > 1)
            return refuse ("describe takes no arguments, got \"" + arguments[1] + "\"");
        HostCommand command;
        command.kind = HostCommand::Kind::describe;
        return command;
    }

    // An option given before the command, such as "--block 512 render ...", gets this hint rather
    // than "unknown command".
    if (verb.startsWith ("-"))
        return refuse ("unknown option \"" + verb + "\" (a command comes first: describe or render)");
    if (verb != "render")
        return refuse ("unknown command \"" + verb + "\"");

    HostCommand command;
    command.kind = HostCommand::Kind::render;
    auto& options = command.render;
    juce::StringArray positional;
    bool blockSizesGiven = false;

    // Arguments not starting with "--" are positional, so "-" or "-x" count as file names.
    for (int i = 1; i < arguments.size(); ++i)
    {
        const auto& argument = arguments[i];
        if (! argument.startsWith ("--"))
        {
            positional.add (argument);
            continue;
        }

        if (! isKnownOption (argument))
            return refuse ("unknown option \"" + argument + "\"");

        if (argument == "--bypass")
        {
            options.bypass = true;
            continue;
        }

        // Each option but --bypass takes the next argument as its value even when it starts with
        // "--": "--set --bypass" is refused as a setting with no '='.
        if (i + 1 >= arguments.size())
            return refuse (argument + " needs a value");
        const auto value = arguments[++i];
        juce::String error;

        if (argument == "--layout")
        {
            ChannelLayout named;
            if (! ChannelLayout::fromName (value, named))
                return refuse ("unknown layout \"" + value + "\" (use mono, mono-stereo or stereo)");
            options.layoutName = value;
        }
        else if (argument == "--block")
        {
            // The first --block replaces the sizes the options held; later ones add to them, so
            // "--block 256 --block 128,64" cycles 256, 128, 64.
            if (! blockSizesGiven)
                options.blockSizes.clear();
            blockSizesGiven = true;

            for (const auto& item : juce::StringArray::fromTokens (value, ",", ""))
            {
                juce::int64 size = 0;
                // "0" or "100000" is refused; the bound also keeps the cast to int exact.
                if (! parseInteger (item, size) || size < 1 || size > largestBlockSize)
                    return refuse ("block size must be a whole number from 1 to "
                                   + juce::String (largestBlockSize) + ", got \"" + item + "\"");
                options.blockSizes.push_back ((int) size);
            }
        }
        else if (argument == "--set")
        {
            ParameterSetting setting;
            if (! parseSetting (value, setting, error))
                return refuse ("--set: " + error);
            options.initialValues.push_back (setting);
        }
        else if (argument == "--at")
        {
            const int colon = value.indexOfChar (':');
            AutomationEvent event;
            ParameterSetting setting;
            // Only the first colon splits: "44100:mix=0.5" gives sample 44100, name mix, value
            // 0.5; ":mix=1" has colon 0 and is refused.
            if (colon <= 0 || ! parseInteger (value.substring (0, colon), event.sample) || event.sample < 0)
                return refuse ("--at: expected SAMPLE:NAME=VALUE with SAMPLE 0 or more, got \"" + value + "\"");
            if (! parseSetting (value.substring (colon + 1), setting, error))
                return refuse ("--at: " + error);
            event.parameterName = setting.parameterName;
            event.value = setting.value;
            event.valueText = setting.valueText;
            options.automation.push_back (event);
        }
        else if (argument == "--program")
        {
            juce::int64 program = 0;
            // The upper bound keeps the cast to int below exact.
            if (! parseInteger (value, program) || program < 0 || program > std::numeric_limits<int>::max())
                return refuse ("--program must be a whole number 0 or more, got \"" + value + "\"");
            options.program = (int) program;
        }
        else if (argument == "--bypass-at")
        {
            // A negative position is refused here; parseInteger leaves bypassAt alone when the
            // text is no number.
            if (! parseInteger (value, options.bypassAt) || options.bypassAt < 0)
                return refuse ("--bypass-at must be a sample position 0 or more, got \"" + value + "\"");
        }
        else
        {
            // An empty name would otherwise read as "no file asked for".
            if (value.isEmpty())
                return refuse (argument + " needs a file name, got an empty one");
            // A repeated file option keeps the last name given.
            if (argument == "--state-in")        options.stateIn = value;
            else if (argument == "--state-out")  options.stateOut = value;
            else if (argument == "--preset")     options.preset = value;
        }
    }

    // Two names only: "render in.wav" or a third name is refused.
    if (positional.size() != 2)
        return refuse ("render needs exactly an input (an audio file or demo) and an output WAV file");

    // An empty argument, such as "", is refused instead of being taken as a name.
    if (positional[0].isEmpty() || positional[1].isEmpty())
        return refuse ("render needs an input and an output, got an empty name");
    options.input = positional[0];
    options.output = positional[1];

    // Events go to the automation thread in time order, whatever order they were given in.
    std::stable_sort (options.automation.begin(), options.automation.end(),
                      [] (const AutomationEvent& a, const AutomationEvent& b) { return a.sample < b.sample; });
    // The sort above is stable, so events at the same sample keep the order they were given in.
    return command;
}
