// quarnel-bench: the adapter's cost per block, event and call, printed as one table. Expects
// the plug-ins and the bench machines beside it, the machines also installed in the Gear
// folders of the Buzz directory our settings file names (scripts/bench.sh sets this up).
#include "AudioRows.h"
#include "ControlRows.h"
#include "SteadyCounters.h"
#include "Stopwatch.h"

#include <windows.h>

#include <cstdio>
#include <string>

namespace
{
std::string settingsBuzzPath()
{
    char path[MAX_PATH] = {};
    GetPrivateProfileStringA("Quarnel", "BuzzPath", "", path, sizeof(path), "Quarnel.INI");
    return path;
}

std::string processorName()
{
    char name[128] = {};
    DWORD size = sizeof(name);
    if (RegGetValueA(HKEY_LOCAL_MACHINE, "HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\0", "ProcessorNameString",
                     RRF_RT_REG_SZ, nullptr, name, &size) != ERROR_SUCCESS)
        return "unknown processor";
    return name;
}

// The highest priority, so that the figures of a busy machine stay steady.
void settleThread()
{
    SetPriorityClass(GetCurrentProcess(), HIGH_PRIORITY_CLASS);
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_TIME_CRITICAL);
}

void printHeader(FILE *out)
{
    SYSTEMTIME now;
    GetSystemTime(&now);
    std::fprintf(out, "Quarnel benchmark, %04d-%02d-%02d %02d:%02d UTC, %s\n", now.wYear, now.wMonth, now.wDay,
                 now.wHour, now.wMinute, processorName().c_str());
    std::fprintf(out, "medians of %d measurements (%d for the editor and the catalogue); 44100 Hz; machines whose work "
                      "returns at once\n\n",
                 kRepetitions, kEditorRepetitions);
}
} // namespace

int main()
{
    std::string buzz = settingsBuzzPath();
    if (buzz.empty())
    {
        std::fprintf(stderr, "Quarnel.INI names no Buzz directory: run scripts/bench.sh\n");
        return 2;
    }
    settleThread();
    printHeader(stdout);
    bool loaded = printAudioRows(stdout);
    std::printf("\n| operation | figure | unit |\n|---|---:|---|\n");
    printEventRows(stdout);
    printParameterRows(stdout);
    printChunkRows(stdout);
    printEditorRows(stdout, buzz);
    std::printf("\nsteady state: %d blocks of 512 frames, each processEvents (3 events), setParameter, "
                "processReplacing and process; calls through the import tables of the plug-in and the machine\n\n",
                kSteadyBlocks);
    bool clean = printSteadyCounters(stdout);
    return loaded && clean ? 0 : 1;
}
