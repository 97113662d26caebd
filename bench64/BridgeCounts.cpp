#include "BridgeCounts.h"

#include "BenchProcess.h"
#include "BridgeCases.h"
#include "BridgeHost.h"
#include "HostBuffers.h"
#include "ImportCounter.h"
#include "ServerCounts.h"
#include "SteadyBlocks.h"

#include <cstring>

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

// One row and the functions behind it; whether the row is as the audio path must be.
bool printSide(FILE *out, const char *caseName, const char *side, const CountedCall *calls, int count, bool apart,
               long hostCalls)
{
    const CallTotals totals = totalsOf(calls, count, apart);
    std::fprintf(out, "| %s | %s | %ld | %ld | %.4f | %ld |", caseName, side, totals.allocations, totals.systemCalls,
                 (double)totals.systemCalls / kBridgeSteadyBlocks, totals.dsplibCalls);
    if (hostCalls >= 0)
        std::fprintf(out, " %ld |\n", hostCalls);
    else
        std::fprintf(out, " |\n");
    printCalls(out, "    ", calls, count, apart);
    return totals.allocations == 0 && onlyWakeUpsAndWaits(calls, count, apart);
}

bool countCase(FILE *out, const BridgeCase &c)
{
    CServerCounts server;
    // The thunks point into the counter: it outlives the plug-in it hooked.
    CImportCounter imports;
    CBridgeHost host;
    if (!server.create() ||
        !host.start(programFolder() + kCountingFolder + c.plugin64, c.machineDll, kBridgeSteadyFrames))
    {
        std::fprintf(out, "| %s | %s%s or %s would not load | | | | | |\n", c.name, kCountingFolder, c.plugin64,
                     c.machineDll);
        return false;
    }
    CHostBuffers buffers(kBridgeSteadyFrames);
    AEffect *effect = host.effect();
    for (int b = 0; b < kWarmUpBlocks; ++b)
        effect->processReplacing(effect, buffers.inputs(), buffers.outputs(), kBridgeSteadyFrames);
    if (!imports.hook(host.module()) || !server.start())
    {
        std::fprintf(out, "| %s | the plug-in or its server could not be hooked | | | | | |\n", c.name);
        return false;
    }
    imports.reset();
    host.resetHostCalls();
    runSteadyBlocks(effect, buffers, kBridgeSteadyFrames, kBridgeSteadyBlocks);
    const long hostCalls = host.hostCalls();
    if (!server.stop())
    {
        std::fprintf(out, "| %s | the server handed over no counts | | | | | |\n", c.name);
        return false;
    }
    const servercounts::Area &area = server.area();
    bool clean = printSide(out, c.name, "64-bit plug-in", imports.calls(), imports.callCount(), false, hostCalls);
    clean = printSide(out, c.name, "server, audio thread", area.calls, area.callCount, false, -1) && clean;
    // Its timer's turns, a hundred a second however many blocks come: shown, not judged.
    printSide(out, c.name, "server, window thread", area.calls, area.callCount, true, -1);
    std::fflush(out);
    return clean;
}
}  // namespace

bool printBridgeCounts(FILE *out)
{
    std::fprintf(out, "| case | calls of | heap allocations | system calls | per block | dsplib calls | host calls |\n");
    std::fprintf(out, "|---|---|---:|---:|---:|---:|---:|\n");
    bool clean = true;
    for (const BridgeCase &c : kBridgeCases)
        clean = countCase(out, c) && clean;
    std::fprintf(out, "\nThe window thread's row shows its timer's turns, not every call: its main loop keeps the "
                      "address of PeekMessageW in a register from before the count began.\n");
    return clean;
}
