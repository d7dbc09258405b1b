/*
 * Launches the program named by CORVANTHIL_HOST_PROGRAM with the given arguments appended, gathers
 * its output, waits up to two minutes and returns the exit code. If launching fails, the exit code
 * stays -1.
 */
#include "HostRun.h"

HostRun::Outcome HostRun::run (const juce::StringArray& arguments, bool standardOutputOnly)
{
    juce::StringArray command { CORVANTHIL_HOST_PROGRAM };
    command.addArray (arguments);
    juce::ChildProcess process;
    Outcome outcome;
    if (! process.start (command, standardOutputOnly ? juce::ChildProcess::wantStdOut
                                                     : juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
        return outcome;
    outcome.output = process.readAllProcessOutput();
    process.waitForProcessToFinish (120000);
    outcome.exitCode = (int) process.getExitCode();
    return outcome;
}
