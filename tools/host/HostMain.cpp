// quarnel-host (and quarnel-host64): loads a VST 2 plug-in DLL, prints what a host sees of it,
// and renders it with MIDI to a WAV file when asked.
#include "FaultReport.h"
#include "HostBitness.h"
#include "HostCommand.h"
#include "WideText.h"

#include <cstdio>

int main()
{
    // The arguments in UTF-8 from the wide command line: the C runtime's would be ANSI.
    const std::vector<std::string> arguments = commandLineArguments();
    std::vector<const char *> argv;
    for (const std::string &argument : arguments)
        argv.push_back(argument.c_str());
    if (argv.empty())
        argv.push_back(kHostName);
    HostCommand command;
    std::string error;
    if (!parseHostCommand((int)argv.size(), argv.data(), command, error))
    {
        std::fprintf(stderr, "%s: %s\n%s\n", kHostName, error.c_str(), hostHint().c_str());
        return kExitBadCommand;
    }
    // A plug-in or machine that faults ends the host with a line saying where, after the lines of
    // the steps before it, instead of leaving it to Wine's debugger.
    installFaultReport();
    CHostReport report(stdout, stderr);
    int exitCode = runHostCommand(command, report, error);
    if (!error.empty())
        std::fprintf(stderr, "%s: %s\n", kHostName, error.c_str());
    return exitCode;
}
