#include "BridgeCounts.h"

#include "BenchHost.h"
#include "BridgeCases.h"
#include "HostBuffers.h"
#include "ImportCounter.h"
#include "ServerCounts.h"
#include "SteadyBlocks.h"

#include <cstring>
#include <string>

namespace
{
constexpr int kWarmUpBlocks = 100;

// A side that had to sleep wakes the other with SetEvent, and sleeps in WaitForMultipleObjects
// after reading the clock for its timeout; nothing else of the system belongs on the audio path.
bool isWakeUpOrWait(const char *function)
{
    return std::strcmp(function, "SetEvent") == 0 || std::strcmp(function, "WaitForMultipleObjects") == 0 ||
           std::strcmp(function, "GetTickCount64") == 0;
}

// The calls counted apart (the server's window thread) or the others.
bool onlyWakeUpsAndWaits(const CountedCall *calls, int count, bool apart)
{
    for (int i = 0; i < count; ++i)
        if ((apart ? calls[i].nApartCalls : calls[i].nCalls) && !isDsplib(calls[i].szLibrary) &&
            !isWakeUpOrWait(calls[i].szFunction))
            return false;
    return true;
}

// How the blocks come: back to back, or each after a pause in which both sides go to sleep.
struct Pacing
{
    const char *name;
    int blocks;
    unsigned pauseMs;
};

const Pacing kPacings[] = {
    {"back to back", kBridgeSteadyBlocks, 0},
    {"2 ms apart", kBridgePacedBlocks, 2},
};

struct Side
{
    const char *name;
    bool apart;
    long hostCalls;       // -1: not this side's to count
    std::string dsplib;   // its dsplib calls, as a cell
};

// The server's dsplib calls as its stand-in counted them on all its threads: they are the
// audio thread's, where the plug-in refreshes its timing.
std::string dsplibCell(int32_t calls)
{
    return calls < 0 ? std::string("not counted") : std::to_string(calls);
}

// One row and the functions behind it; whether the row is as the audio path must be.
bool printSide(FILE *out, const std::string &rowName, const Pacing &pacing, const Side &side, const CountedCall *calls,
               int count)
{
    const bool apart = side.apart;
    const long hostCalls = side.hostCalls;
    const CallTotals totals = totalsOf(calls, count, apart);
    std::fprintf(out, "| %s | %d | %s | %ld | %ld | %.4f | %s |", rowName.c_str(), pacing.blocks, side.name,
                 totals.allocations, totals.systemCalls, (double)totals.systemCalls / pacing.blocks,
                 side.dsplib.c_str());
    if (hostCalls >= 0)
        std::fprintf(out, " %ld |\n", hostCalls);
    else
        std::fprintf(out, " |\n");
    printCalls(out, "    ", calls, count, apart);
    return totals.allocations == 0 && onlyWakeUpsAndWaits(calls, count, apart);
}

bool countCase(FILE *out, const BridgeCase &c, const Pacing &pacing)
{
    const std::string rowName = std::string(c.name) + ", " + pacing.name;
    CServerCounts server;
    // The thunks point into the counter: it outlives the plug-in it hooked.
    CImportCounter imports;
    CBenchHost host;
    if (!server.create() || !host.start((kCountingFolder + std::string(c.plugin64)).c_str(), c.machineDll,
                                        kBridgeSteadyFrames))
    {
        std::fprintf(out, "| %s | | %s%s or %s would not load | | | | | |\n", rowName.c_str(), kCountingFolder,
                     c.plugin64, c.machineDll);
        return false;
    }
    CHostBuffers buffers(kBridgeSteadyFrames);
    AEffect *effect = host.effect();
    for (int b = 0; b < kWarmUpBlocks; ++b)
        effect->processReplacing(effect, buffers.inputs(), buffers.outputs(), kBridgeSteadyFrames);
    if (!imports.hook(host.module()) || !server.start())
    {
        std::fprintf(out, "| %s | | the plug-in or its server could not be hooked | | | | | |\n", rowName.c_str());
        return false;
    }
    imports.reset();
    host.resetHostCalls();
    runSteadyBlocks(effect, buffers, kBridgeSteadyFrames, pacing.blocks, pacing.pauseMs);
    const long hostCalls = host.hostCalls();
    if (!server.stop())
    {
        std::fprintf(out, "| %s | | the server handed over no counts | | | | | |\n", rowName.c_str());
        return false;
    }
    const servercounts::Area &area = server.area();
    bool clean = printSide(out, rowName, pacing, {"64-bit plug-in", false, hostCalls, "-"}, imports.calls(),
                           imports.callCount());
    clean = printSide(out, rowName, pacing, {"server, audio thread", false, -1, dsplibCell(area.dsplibCalls)},
                      area.calls, area.callCount) &&
            clean;
    // Its timer's turns, a hundred a second however many blocks come: shown, not judged.
    printSide(out, rowName, pacing, {"server, window thread", true, -1, "-"}, area.calls, area.callCount);
    std::fflush(out);
    return clean;
}
}  // namespace

bool printBridgeCounts(FILE *out)
{
    std::fprintf(out, "| case | blocks | calls of | heap allocations | system calls | per block | dsplib calls | host "
                      "calls |\n");
    std::fprintf(out, "|---|---:|---|---:|---:|---:|---:|---:|\n");
    bool clean = true;
    for (const Pacing &pacing : kPacings)
        for (const BridgeCase &c : kBridgeCases)
            clean = countCase(out, c, pacing) && clean;
    std::fprintf(out, "\nThe window thread's row shows its timer's turns, not every call: its main loop keeps the "
                      "address of PeekMessageW in a register from before the count began. The dsplib calls are the "
                      "server's, as the stand-in dsplib.dll in the Buzz folder counts them on all its threads: the "
                      "plug-in imports no dsplib.dll and calls it through a pointer.\n");
    return clean;
}
