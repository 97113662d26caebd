#include "BridgeRows.h"

#include "BenchProcess.h"
#include "BridgeHost.h"

namespace
{
bool measure(const BridgeCase &c, int blockSize, double &nsPerFrame)
{
    CBridgeHost host;
    if (!host.start(programFolder() + c.plugin64, c.machineDll, blockSize))
        return false;
    AEffect *effect = host.effect();
    CHostBuffers buffers(blockSize);
    nsPerFrame = medianTimePerFrame(buffers, blockSize, [&] {
        effect->processReplacing(effect, buffers.inputs(), buffers.outputs(), blockSize);
    });
    return true;
}

void printTarget(FILE *out, int blockSize, double roundTripUs)
{
    if (blockSize != kRoundTripTargetFrames)
        std::fprintf(out, " |\n");
    else
        std::fprintf(out, " at most %.0f: %s |\n", kRoundTripTargetUs, roundTripUs <= kRoundTripTargetUs ? "met" : "missed");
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
            if (!measure(c, blockSize, ns64))
            {
                std::fprintf(out, "| %s | %d | %s or %s would not load | | | |\n", c.name, blockSize, c.plugin64,
                             c.machineDll);
                return false;
            }
            const double ns32 = thirtyTwoBit.nsPerFrame[i][place];
            const double roundTripUs = (ns64 - ns32) * blockSize / 1000.0;
            std::fprintf(out, "| %s | %d | %.3f | %.3f | %.2f |", c.name, blockSize, ns32, ns64, roundTripUs);
            printTarget(out, blockSize, roundTripUs);
            std::fflush(out);
        }
    return true;
}
