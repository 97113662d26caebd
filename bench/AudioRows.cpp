/*
 * Times a plug-in's processReplacing per frame for each configuration and block size. The table
 * rows pair it with the baseline loops on the same buffers and print both times and their ratio;
 * the bridge figures time the plug-in alone and print bare lines for another program to read. Both
 * loops start a new host for each measurement and stop at the first one that will not start.
 */
#include "AudioRows.h"

#include "BenchHost.h"
#include "BridgeCases.h"
#include "ControlRows.h"
#include "FrameTiming.h"

// Rows print in this order. The configuration must match what the machine DLL does, since it alone
// selects the loops the adapter is compared with.
const AudioCase kAudioCases[5] = {
    {"instrument mono", "OrvaleVst.dll", "BenchGenMono.dll", Configuration::InstrumentMono},
    {"instrument stereo", "OrvaleVst.dll", "BenchGenStereo.dll", Configuration::InstrumentStereo},
    {"effect mono (downmix)", "MorvaneVst.dll", "BenchEffMono.dll", Configuration::EffectMono},
    {"effect stereo", "MorvaneVst.dll", "BenchEffStereo.dll", Configuration::EffectStereo},
    {"MDK stereo effect", "MorvaneVst.dll", "BenchEffMdk.dll", Configuration::EffectMdkStereo},
};

namespace
{
struct AudioFigures
{
    double adapterNs;   // per frame
    double baselineNs;
    double ratio;       // the median of the ratios of measurements made one after the other
};

// Adapter and baseline take turns, so that both see the same state of the machine.
bool measure(const AudioCase &c, int blockSize, AudioFigures &figures)
{
    // Local to the call, so each case and block size gets a plug-in instance of its own.
    CBenchHost host;
    if (!host.start(c.pluginDll, c.machineDll, blockSize))
        return false;
    AEffect *effect = host.effect();
    CHostBuffers buffers(blockSize);
    BaselineScratch scratch = {};
    auto adapter = [&] { effect->processReplacing(effect, buffers.inputs(), buffers.outputs(), blockSize); };
    auto baseline = [&] { runBaseline(c.configuration, buffers.inputs(), buffers.outputs(), blockSize, scratch); };
    // These rounds are not timed; they let both sides run before the first measurement counts.
    for (int b = 0; b < kWarmUpBlocks; ++b)
    {
        adapter();
        baseline();
    }
    // Each ratio is of two measurements moments apart: what else the processor does changes
    // more slowly, so the ratios scatter less than the times.
    std::vector<double> adapterTimes, baselineTimes, ratios;
    for (int r = 0; r < kRepetitions; ++r)
    {
        buffers.place(r);
        adapterTimes.push_back(timePerFrame(buffers, blockSize, adapter));
        baselineTimes.push_back(timePerFrame(buffers, blockSize, baseline));
        // Divides the two times pushed just above, so entry r of each vector belongs to the same
        // round.
        ratios.push_back(adapterTimes.back() / baselineTimes.back());
    }
    // The ratio is not the quotient of the two medians. Adapter times 10, 20, 30 against baseline
    // times 10, 5, 20 give ratios 1, 4, 1.5 with median 1.5, while the medians 20 and 10 would
    // give 2.
    figures = {medianOf(adapterTimes), medianOf(baselineTimes), medianOf(ratios)};
    return true;
}
} // namespace

bool printAudioRows(FILE *out)
{
    std::fprintf(out, "| configuration | block size | adapter ns/frame | baseline ns/frame | ratio |\n");
    std::fprintf(out, "|---|---:|---:|---:|---:|\n");
    for (const AudioCase &c : kAudioCases)
        for (int blockSize : kBlockSizes)
        {
            AudioFigures figures;
            if (!measure(c, blockSize, figures))
            {
                std::fprintf(out, "| %s | %d | %s or %s would not load | | |\n", c.name, blockSize, c.pluginDll,
                             c.machineDll);
                // Rows already printed stay in the table; the remaining cases are not tried.
                return false;
            }
            std::fprintf(out, "| %s | %d | %.3f | %.3f | %.2f |\n", c.name, blockSize, figures.adapterNs,
                         figures.baselineNs, figures.ratio);
            std::fflush(out);
        }
    return true;
}

bool printBridgeFigures(FILE *out)
{
    for (int i = 0; i < kBridgeCaseCount; ++i)
        for (int blockSize : kBlockSizes)
        {
            CBenchHost host;
            // Fails without printing a message, because the output may hold nothing but figure
            // lines.
            if (!host.start(kBridgeCases[i].plugin32, kBridgeCases[i].machineDll, blockSize))
                return false;
            AEffect *effect = host.effect();
            CHostBuffers buffers(blockSize);
            const double ns = medianTimePerFrame(buffers, blockSize, [&] {
                effect->processReplacing(effect, buffers.inputs(), buffers.outputs(), blockSize);
            });
            // The case goes out as its index in kBridgeCases, so both programs must be built with
            // the same order of cases.
            std::fprintf(out, kBridgeFigureLine, i, blockSize, ns);
            std::fflush(out);
        }
    return true;
}
