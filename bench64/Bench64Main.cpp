// quarnel-bench64: the bridge's rows. Times each 64-bit plug-in, which runs its 32-bit twin in a
// server process, against the 32-bit plug-in alone in a 32-bit process (quarnel-bench.exe beside
// it, run as a child), and counts what steady blocks ask of the system on both sides. Expects what
// quarnel-bench expects, and the counting server with copies of the plug-ins in bench-bridge
// (scripts/bench.sh sets both up).
#include "BenchProcess.h"
#include "BridgeCounts.h"
#include "BridgeRows.h"

#include <cstdio>

int main()
{
    settleThread();
    printRunLine(stdout, "Quarnel bridge benchmark");
    std::printf("medians of %d measurements of %d frames; 44100 Hz; machines whose work returns at once; the round "
                "trip is the 64-bit plug-in's time per block less the 32-bit one's\n\n",
                kRepetitions, kFramesPerMeasurement);
    std::fflush(stdout);
    ThirtyTwoBitFigures thirtyTwoBit;
    std::string error;
    if (!readThirtyTwoBitFigures(thirtyTwoBit, error))
    {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    bool timed = printBridgeRows(stdout, thirtyTwoBit);
    std::printf("\n");
    timed = printWokenRows(stdout, thirtyTwoBit) && timed;
    std::printf("\nsteady state through the bridge: blocks of %d frames, back to back or each 2 ms after the last, "
                "each processEvents (3 events), setParameter, processReplacing and process; calls through the "
                "import tables of the 64-bit plug-in, and of the server, its plug-in and the machine, the server's "
                "window thread apart, and the server's dsplib calls as the stand-in dsplib.dll counts them\n\n",
                kBridgeSteadyFrames);
    const bool clean = printBridgeCounts(stdout);
    return timed && clean ? 0 : 1;
}
