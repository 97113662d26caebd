// quarnel-bench: the adapter's cost per block, event and call, printed as one table. Expects
// the plug-ins and the bench machines beside it, the machines also installed in the Gear
// folders of the Buzz directory our settings file names (scripts/bench.sh sets this up). With
// --bridge-figures it prints only the 32-bit figures the 64-bit benchmark compares with.
#include "AudioRows.h"
#include "BenchProcess.h"
#include "BridgeCases.h"
#include "ControlRows.h"
#include "SteadyCounters.h"
#include "Stopwatch.h"

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace
{
std::string settingsBuzzPath()
{
    char path[MAX_PATH] = {};
    GetPrivateProfileStringA("Quarnel", "BuzzPath", "", path, sizeof(path), "Quarnel.INI");
    return path;
}

void printHeader(FILE *out)
{
    printRunLine(out, "Quarnel benchmark");
    std::fprintf(out, "medians of %d measurements (%d for the editor and the catalogue); 44100 Hz; machines whose work "
                      "returns at once\n\n",
                 kRepetitions, kEditorRepetitions);
}
} // namespace

int main(int argc, char **argv)
{
    std::string buzz = settingsBuzzPath();
    if (buzz.empty())
    {
        std::fprintf(stderr, "Quarnel.INI names no Buzz directory: run scripts/bench.sh\n");
        return 2;
    }
    settleThread();
    if (argc == 2 && std::strcmp(argv[1], kBridgeFiguresOption) == 0)
        return printBridgeFigures(stdout) ? 0 : 1;
    printHeader(stdout);
    bool loaded = printAudioRows(stdout);
    std::printf("\n| operation | figure | unit |\n|---|---:|---|\n");
    printEventRows(stdout);
    printParameterRows(stdout);
    printChunkRows(stdout);
    printBoundaryRows(stdout);
    printEditorRows(stdout, buzz);
    std::printf("\nsteady state: %d blocks of 512 frames, each processEvents (3 events), setParameter, "
                "processReplacing and process; calls through the import tables of the plug-in and the machine, "
                "and their dsplib calls as the stand-in dsplib.dll in the Buzz folder counts them (the plug-ins "
                "import no dsplib.dll)\n\n",
                kSteadyBlocks);
    bool clean = printSteadyCounters(stdout);
    return loaded && clean ? 0 : 1;
}
