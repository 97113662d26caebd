/*
 * Times the 64-bit plug-in case by case, subtracts the 32-bit figure for the same case and block
 * size, and prints the difference as a table row. Both tables go through measure(), which loads a
 * host for each row and applies one of two timings: backToBack gives nanoseconds per frame,
 * afterQuiet microseconds per block. Case index and block size place must mean the same here as in
 * the figures passed in, since they pick the value to subtract. The first load that fails ends its
 * table.
 */
#include "BridgeRows.h"

#include "BenchHost.h"

namespace
{
// Longer than either side spins before it sleeps, so that each block must wake the server, as
// a host's blocks 11.6 ms apart at 512 frames do.
constexpr DWORD kQuietMs = 2;

// Blocks back to back: the figure per frame.
double backToBack(AEffect *effect, CHostBuffers &buffers, int blockSize)
{
    return medianTimePerFrame(buffers, blockSize, [&] {
        effect->processReplacing(effect, buffers.inputs(), buffers.outputs(), blockSize);
    });
}

// One block at a time after a quiet spell: the median time per block in microseconds.
double afterQuiet(AEffect *effect, CHostBuffers &buffers, int blockSize)
{
    std::vector<double> times;
    for (int r = 0; r < kRepetitions; ++r)
    {
        // Placing the buffers and sleeping come before the stopwatch starts, so the time covers
        // only the block and the waking it causes.
        buffers.place(r);
        Sleep(kQuietMs);
        CStopwatch watch;
        effect->processReplacing(effect, buffers.inputs(), buffers.outputs(), blockSize);
        times.push_back(watch.elapsedNs() / 1000.0);
    }
    return medianOf(times);
}

// Measure is anything callable with the effect, the buffers and the block size that returns a
// double. The host is local, so each measurement has a newly loaded plug-in; figure stays
// untouched when loading fails.
template <class Measure>
bool measure(const BridgeCase &c, int blockSize, Measure how, double &figure)
{
    CBenchHost host;
    if (!host.start(c.plugin64, c.machineDll, blockSize))
        return false;
    CHostBuffers buffers(blockSize);
    figure = how(host.effect(), buffers, blockSize);
    return true;
}

// Ends the row its caller began. The verdict uses the unrounded value, so 25.004 is printed as
// 25.00 and still counts as missed.
void printTarget(FILE *out, int blockSize, double roundTripUs)
{
    if (blockSize != kRoundTripTargetFrames)
        std::fprintf(out, " |\n");
    else
        std::fprintf(out, " at most %.0f: %s |\n", kRoundTripTargetUs, roundTripUs <= kRoundTripTargetUs ? "met" : "missed");
}

void printLoadFailure(FILE *out, const BridgeCase &c, int blockSize)
{
    std::fprintf(out, "| %s | %d | %s or %s would not load | | | |\n", c.name, blockSize, c.plugin64, c.machineDll);
}
}  // namespace

bool printBridgeRows(FILE *out, const ThirtyTwoBitFigures &thirtyTwoBit)
{
    std::fprintf(out, "| case | block size | 32-bit ns/frame | 64-bit ns/frame | round trip us/block | target us |\n");
    std::fprintf(out, "|---|---:|---:|---:|---:|---|\n");
    for (int i = 0; i < kBridgeCaseCount; ++i)
        for (int place = 0; place < kBlockSizeCount; ++place)
        {
            const BridgeCase &c = kBridgeCases[i];
            const int blockSize = kBlockSizes[place];
            double ns64 = 0.0;
            if (!measure(c, blockSize, backToBack, ns64))
            {
                printLoadFailure(out, c, blockSize);
                return false;
            }
            const double ns32 = thirtyTwoBit.nsPerFrame[i][place];
            // Nanoseconds per frame times frames, then to microseconds: 40 ns more per frame at
            // 512 frames makes 20.48 us per block.
            const double roundTripUs = (ns64 - ns32) * blockSize / 1000.0;
            std::fprintf(out, "| %s | %d | %.3f | %.3f | %.2f |", c.name, blockSize, ns32, ns64, roundTripUs);
            printTarget(out, blockSize, roundTripUs);
            std::fflush(out);
        }
    // True says that every row was measured; a missed target shows in its row but does not change
    // the result.
    return true;
}

bool printWokenRows(FILE *out, const ThirtyTwoBitFigures &thirtyTwoBit)
{
    std::fprintf(out, "| case | block size | 32-bit us/block | 64-bit us/block, %lu ms after the last | round trip "
                      "us/block | target us |\n",
                 (unsigned long)kQuietMs);
    std::fprintf(out, "|---|---:|---:|---:|---:|---|\n");
    for (int i = 0; i < kBridgeCaseCount; ++i)
    {
        const BridgeCase &c = kBridgeCases[i];
        const int place = kRoundTripTargetPlace;
        const int blockSize = kBlockSizes[place];
        double us64 = 0.0;
        if (!measure(c, blockSize, afterQuiet, us64))
        {
            printLoadFailure(out, c, blockSize);
            return false;
        }
        // Scaled to a whole block to match afterQuiet: 100 ns per frame at 512 frames is 51.2 us.
        const double us32 = thirtyTwoBit.nsPerFrame[i][place] * blockSize / 1000.0;
        std::fprintf(out, "| %s | %d | %.2f | %.2f | %.2f |", c.name, blockSize, us32, us64, us64 - us32);
        printTarget(out, blockSize, us64 - us32);
        std::fflush(out);
    }
    return true;
}
