/*
 * Tests of the host's command-line parser, which turns a list of arguments into a HostCommand
 * carrying a kind, the render options and an error text. The first two tests feed malformed
 * arguments and require the error to contain a given phrase. The next three check the values the
 * parser produces, and the rest check that help and version take precedence. When an error is
 * expected, only a substring of it is checked, so the wording around each phrase may change
 * freely.
 */
#include "HostCommandLine.h"

#include <gtest/gtest.h>

namespace
{
    // Splits a whole line at spaces, with double quotes as quote characters, so tests can be
    // written as one string; tests that need exact tokens, such as empty ones or ones with spaces,
    // build the array themselves.
    HostCommand parseLine (const char* line)
    {
        return HostCommandLine::parse (juce::StringArray::fromTokens (line, " ", "\""));
    }
}

TEST (HostCommandLine, RefusesMalformedLinesWithAMessageNamingTheProblem)
{
    struct Case { const char* line; const char* messagePart; };
    // Each entry pairs a line with a phrase its error must contain; the empty line yields no
    // tokens at all, hence "no command".
    const Case cases[] = {
        { "",                                            "no command" },
        { "play in.wav out.wav",                         "unknown command" },
        { "describe extra",                              "describe takes no arguments" },
        { "render in.wav",                               "exactly an input" },
        { "render in.wav out.wav third.wav",             "exactly an input" },
        { "render in.wav out.wav --layout surround",     "unknown layout" },
        { "render in.wav out.wav --block 0",             "block size" },
        { "render in.wav out.wav --block 256,x",         "block size" },
        { "render in.wav out.wav --block 70000",         "block size" },
        { "render in.wav out.wav --set dryLevel",        "NAME=VALUE" },
        { "render in.wav out.wav --set dryLevel=",       "NAME=VALUE" },
        { "render in.wav out.wav --set =0.5",            "NAME=VALUE" },
        { "render in.wav out.wav --at 100dryLevel=0.5",  "SAMPLE:NAME=VALUE" },
        { "render in.wav out.wav --at -5:dryLevel=0.5",  "SAMPLE:NAME=VALUE" },
        { "render in.wav out.wav --at 5:dryLevel",       "NAME=VALUE" },
        { "render in.wav out.wav --program -1",          "--program" },
        { "render in.wav out.wav --bypass-at later",     "--bypass-at" },
        { "render in.wav out.wav --state-in",            "needs a value" },
        { "render in.wav out.wav --volume 3",            "unknown option \"--volume\"" },
        // An unknown option is named as such, whether or not a value follows it.
        { "render in.wav out.wav --bogus",               "unknown option \"--bogus\"" },
        { "render in.wav out.wav --bogus 1",             "unknown option \"--bogus\"" },
        { "--bogus",                                     "unknown option \"--bogus\"" },
    };

    // EXPECT rather than ASSERT, so every case still runs after one fails and all bad messages
    // show at once.
    for (const auto& c : cases)
    {
        const auto command = parseLine (c.line);
        // On failure, the line and the actual error are streamed so the failing case can be
        // identified.
        EXPECT_TRUE (command.error.contains (c.messagePart)) << "line: " << c.line << "\nerror: " << command.error;
    }
}

TEST (HostCommandLine, AnEmptyFileNameIsRefusedRatherThanTakenAsNoFile)
{
    // Built directly as arrays, since an empty argument must reach the parser as an empty string,
    // which a tokenised line cannot carry.
    struct Case { juce::StringArray arguments; const char* messagePart; };
    const Case cases[] = {
        { { "render", "in.wav", "out.wav", "--preset", "" },    "--preset needs a file name" },
        { { "render", "in.wav", "out.wav", "--state-in", "" },  "--state-in needs a file name" },
        { { "render", "in.wav", "out.wav", "--state-out", "" }, "--state-out needs a file name" },
        { { "render", "", "out.wav" },                          "empty name" },
        { { "render", "in.wav", "" },                           "empty name" },
    };
    for (const auto& c : cases)
    {
        const auto command = HostCommandLine::parse (c.arguments);
        EXPECT_TRUE (command.error.contains (c.messagePart))
            << c.arguments.joinIntoString ("|") << "\nerror: " << command.error;
    }
}

TEST (HostCommandLine, ReadsEveryRenderOption)
{
    // Automation is given here with sample 9000 before sample 10, so the order checked at the end
    // comes from the parser's sorting.
    const auto command = parseLine ("render demo out.wav --layout mono-stereo --block 64,4096,1 --set dryLevel=0.25 "
                                    "--set key=1 --at 9000:level=0 --at 10:level=1 --program 3 --state-in a.bin "
                                    "--state-out b.bin --preset p.pcxq --bypass-at 44100");
    ASSERT_TRUE (command.error.isEmpty()) << command.error;
    ASSERT_EQ (command.kind, HostCommand::Kind::render);

    const auto& options = command.render;
    EXPECT_EQ (options.input, "demo");
    EXPECT_EQ (options.output, "out.wav");
    EXPECT_EQ (options.layoutName, "mono-stereo");
    // "--block" takes a comma-separated list, kept in the given order: "64,4096,1" becomes {64,
    // 4096, 1}.
    EXPECT_EQ (options.blockSizes, (std::vector<int> { 64, 4096, 1 }));
    ASSERT_EQ (options.initialValues.size(), 2u);
    EXPECT_EQ (options.initialValues[0].parameterName, "dryLevel");
    EXPECT_FLOAT_EQ (options.initialValues[0].value, 0.25f);
    // "key=1" yields both the number 1.0 and the unchanged text "1".
    EXPECT_FLOAT_EQ (options.initialValues[1].value, 1.0f);
    EXPECT_EQ (options.initialValues[1].valueText, "1");
    EXPECT_EQ (options.program, 3);
    EXPECT_EQ (options.stateIn, "a.bin");
    EXPECT_EQ (options.stateOut, "b.bin");
    EXPECT_EQ (options.preset, "p.pcxq");
    // No "--bypass" was given, so bypass stays false even though "--bypass-at" set a sample.
    EXPECT_FALSE (options.bypass);
    EXPECT_EQ (options.bypassAt, 44100);

    // Automation is delivered in time order whatever order it was given in.
    ASSERT_EQ (options.automation.size(), 2u);
    // Sorted by sample: the 10:level=1 entry comes first although it was given second.
    EXPECT_EQ (options.automation[0].sample, 10);
    EXPECT_FLOAT_EQ (options.automation[0].value, 1.0f);
    EXPECT_EQ (options.automation[1].sample, 9000);
    EXPECT_EQ (options.automation[1].parameterName, "level");
}

TEST (HostCommandLine, DefaultsToBlocksOf512AndNoBypass)
{
    const auto command = parseLine ("render in.wav out.wav");
    ASSERT_TRUE (command.error.isEmpty()) << command.error;
    EXPECT_EQ (command.render.blockSizes, (std::vector<int> { 512 }));
    EXPECT_TRUE (command.render.layoutName.isEmpty());
    // -1 is what the parser leaves for program and bypassAt when their options are absent.
    EXPECT_EQ (command.render.program, -1);
    EXPECT_FALSE (command.render.bypass);
    EXPECT_EQ (command.render.bypassAt, -1);
}

TEST (HostCommandLine, KeepsEachValueAsTextForThePluginToRead)
{
    // The value's meaning depends on the parameter, so the text goes through
    // untouched, spaces and signs included; a plain normalised number is also
    // kept as a number, as before.
    const auto command = HostCommandLine::parse ({ "render", "in.wav", "out.wav", "--set", "scale=Aeolian (Minor)",
                                                   "--set", "harmony1Note=+5th", "--at", "100:key=C#",
                                                   "--set", "dryLevel=0.25" });
    ASSERT_TRUE (command.error.isEmpty()) << command.error;
    const auto& values = command.render.initialValues;
    ASSERT_EQ (values.size(), 3u);
    EXPECT_EQ (values[0].parameterName, "scale");
    EXPECT_EQ (values[0].valueText, "Aeolian (Minor)");
    EXPECT_EQ (values[1].valueText, "+5th");
    EXPECT_EQ (values[2].valueText, "0.25");
    EXPECT_FLOAT_EQ (values[2].value, 0.25f);
    ASSERT_EQ (command.render.automation.size(), 1u);
    EXPECT_EQ (command.render.automation[0].parameterName, "key");
    EXPECT_EQ (command.render.automation[0].valueText, "C#");
}

TEST (HostCommandLine, HelpWinsWhereverItIsAsked)
{
    // "describe -h" would otherwise fail the no-arguments rule, so help must be recognised before
    // the arguments are checked.
    for (const auto* line : { "--help", "-h", "help", "render in.wav out.wav --help", "describe -h" })
    {
        const auto command = parseLine (line);
        EXPECT_TRUE (command.error.isEmpty()) << line << ": " << command.error;
        EXPECT_EQ (command.kind, HostCommand::Kind::help) << line;
    }
    // The usage text must show a value given as text, such as "key=D".
    EXPECT_TRUE (HostCommandLine::usage().contains ("key=D")) << "the usage says how a value is read";
}

TEST (HostCommandLine, VersionAnswersWhereverItIsAskedUnlessHelpIsToo)
{
    struct Case { const char* line; HostCommand::Kind kind; };
    // Version beats any command and its arguments, but help beats version, whichever of the two
    // comes first.
    const Case cases[] = {
        { "--version",                          HostCommand::Kind::version },
        { "describe --version",                 HostCommand::Kind::version },
        { "render in.wav out.wav --version",    HostCommand::Kind::version },
        { "--version --help",                   HostCommand::Kind::help },
        { "--version -h",                       HostCommand::Kind::help },
    };
    for (const auto& c : cases)
    {
        const auto command = parseLine (c.line);
        EXPECT_TRUE (command.error.isEmpty()) << c.line << ": " << command.error;
        EXPECT_EQ (command.kind, c.kind) << c.line;
    }
    // The expected line is the program name joined with CORVANTHIL_VERSION by literal
    // concatenation, so that macro must expand to a string literal; the line ends in a newline.
    EXPECT_EQ (HostCommandLine::versionLine(), "corvanthil-host " CORVANTHIL_VERSION "\n");
}
