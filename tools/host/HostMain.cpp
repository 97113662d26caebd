// quarnel-host: loads a VST 2 plug-in DLL, prints what a host sees of it, and renders it with
// MIDI to a WAV file when asked.
#include "HostCommand.h"

#include <cstdio>

int main(int argc, char **argv)
{
    HostCommand command;
    std::string report, error;
    if (!parseHostCommand(argc, argv, command, error))
    {
        std::fprintf(stderr, "quarnel-host: %s\n%s", error.c_str(), hostUsage());
        return 2;
    }
    int exitCode = runHostCommand(command, report, error);
    std::fputs(report.c_str(), stdout);
    if (!error.empty())
        std::fprintf(stderr, "quarnel-host: %s\n", error.c_str());
    return exitCode;
}
