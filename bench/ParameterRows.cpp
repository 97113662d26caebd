// setParameter and getParameter through the record, over all 128 parameters of a machine, and
// the chunk calls: getChunk as a host saves, setChunk as it restores (the machine reloads).
#include "BenchHost.h"
#include "ControlRows.h"
#include "Stopwatch.h"

namespace
{
constexpr int kBlockSize = 512;
constexpr int kParameters = 128;
constexpr int kChunkCalls = 10;

bool startMapped(CBenchHost &host, const char *what, FILE *out)
{
    if (host.start("OrvaleVst.dll", "BenchGenMap.dll", kBlockSize, kParameters))
        return true;
    printCostRow(out, what, 0.0, "(BenchGenMap.dll would not load)");
    return false;
}

template <class Call>
double medianCost(int calls, Call call)
{
    std::vector<double> costs;
    for (int r = 0; r < kRepetitions; ++r)
    {
        CStopwatch watch;
        for (int c = 0; c < calls; ++c)
            call(c);
        costs.push_back(watch.elapsedNs() / calls);
    }
    return medianOf(costs);
}
} // namespace

void printParameterRows(FILE *out)
{
    CBenchHost host;
    if (!startMapped(host, "setParameter / getParameter", out))
        return;
    AEffect *effect = host.effect();
    volatile float sink = 0.0f;
    double set = medianCost(100 * kParameters, [&](int c) {
        effect->setParameter(effect, c % kParameters, (float)(c % 7) / 7.0f);
    });
    double get = medianCost(100 * kParameters, [&](int c) { sink = sink + effect->getParameter(effect, c % kParameters); });
    printCostRow(out, "setParameter, 128 byte parameters in turn", set, "ns per call");
    printCostRow(out, "getParameter, 128 byte parameters in turn", get, "ns per call");
}

void printChunkRows(FILE *out)
{
    CBenchHost host;
    if (!startMapped(host, "getChunk / setChunk", out))
        return;
    void *data = nullptr;
    double get = medianCost(100, [&](int) { host.dispatch(effGetChunk, 0, 0, &data); });
    VstIntPtr size = host.dispatch(effGetChunk, 0, 0, &data);
    // The plug-in's own buffer may change while it restores: the host keeps its copy.
    std::vector<unsigned char> saved(static_cast<unsigned char *>(data), static_cast<unsigned char *>(data) + size);
    double set = medianCost(kChunkCalls, [&](int) { host.dispatch(effSetChunk, 0, (VstIntPtr)saved.size(), saved.data()); });
    printCostRow(out, "getChunk, 128 parameters and mappings", get / 1000.0, "us per call");
    printCostRow(out, "setChunk with the machine's reload", set / 1000.0, "us per call");
}
