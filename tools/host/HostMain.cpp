// quarnel-host: loads a VST 2 plug-in DLL and prints what a host sees of it.
#include "VstHost.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
void printUsage()
{
    std::printf("usage: quarnel-host [options] PLUGIN.dll\n"
                "  --vst-version N   answer to the host version query (default 2400, 0 refuses)\n"
                "  --no-time-info    answer no time information\n"
                "  --tempo BPM       tempo in the time information (default 120)\n"
                "  --ticks N         ticks per beat answered to the vendor query (default 0: none)\n"
                "  --rate HZ         sample rate (default 44100)\n"
                "  --block N         block size (default 512)\n");
}

// Takes one option with its value; returns the number of arguments used, 0 if unknown.
int parseOption(HostSettings &settings, int argc, char **argv, int i)
{
    const char *option = argv[i];
    if (std::strcmp(option, "--no-time-info") == 0)
    {
        settings.provideTimeInfo = false;
        return 1;
    }
    if (i + 1 >= argc)
        return 0;
    const char *value = argv[i + 1];
    if (std::strcmp(option, "--vst-version") == 0)
        settings.vstVersion = std::atol(value);
    else if (std::strcmp(option, "--tempo") == 0)
        settings.tempo = std::atof(value);
    else if (std::strcmp(option, "--ticks") == 0)
        settings.ticksPerBeat = std::atol(value);
    else if (std::strcmp(option, "--rate") == 0)
        settings.sampleRate = (float)std::atof(value);
    else if (std::strcmp(option, "--block") == 0)
        settings.blockSize = std::atol(value);
    else
        return 0;
    return 2;
}
} // namespace

int main(int argc, char **argv)
{
    HostSettings settings;
    const char *pluginPath = nullptr;
    for (int i = 1; i < argc;)
    {
        if (argv[i][0] != '-')
        {
            pluginPath = argv[i++];
            continue;
        }
        int used = parseOption(settings, argc, argv, i);
        if (used == 0)
        {
            printUsage();
            return 2;
        }
        i += used;
    }
    if (!pluginPath)
    {
        printUsage();
        return 2;
    }
    CVstHost host(settings);
    if (!host.load(pluginPath))
    {
        std::fprintf(stderr, "quarnel-host: %s\n", host.lastError().c_str());
        return 1;
    }
    std::printf("plug-in: %s\n%s", pluginPath, host.describeIdentity().c_str());
    return 0;
}
