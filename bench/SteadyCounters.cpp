/*
 * Gives each configuration a host and an import counter of its own, warms it up, hooks its
 * modules, plays the steady blocks and prints the counts as a table row. Hooking comes after
 * loading and warm-up, so their calls stay out of the figures. Where a machine is loaded, the same
 * counter then measures a setChunk that reloads it, as proof that the counting works. Both
 * measurements share one set of counters, so each resets them first, and a row must be printed
 * before the reload clears them.
 */
#include "SteadyCounters.h"

#include "AudioRows.h"
#include "BenchHost.h"
#include "DsplibCalls.h"
#include "ImportCounter.h"
#include "SteadyBlocks.h"

#include <memory>
#include <string>

namespace
{
constexpr int kBlockSize = 512;
constexpr int kWarmUpBlocks = 100;

struct SteadyCase
{
    const char *name;
    const char *pluginDll;
    const char *machineDll;
    int mapped;
    int voices = 1;
};

struct Counts
{
    long allocations, systemCalls, dsplibCalls, hostCalls;
};

// -1 without a counting library.
long dsplibCallsSince(long before)
{
    // The library's counter is never reset here, so a count is a difference: 40 before and 55 now
    // give 15. A negative start is passed on as -1 and not subtracted from.
    return before < 0 ? -1 : dsplibCallsSoFar() - before;
}

std::string dsplibText(long calls)
{
    return calls < 0 ? std::string("not counted") : std::to_string(calls);
}

// The same counting around a call that must use the system, a setChunk that reloads the
// machine: counts of 0 in the steady state mean nothing if this one is not counted.
Counts countReload(CBenchHost &host, const SteadyCase &c, CImportCounter &imports)
{
    std::vector<unsigned char> chunk = machineChunk(c.machineDll, c.mapped, c.voices);
    imports.reset();
    const long dsplibBefore = dsplibCallsSoFar();
    host.dispatch(effSetChunk, 0, (VstIntPtr)chunk.size(), chunk.data());
    // Host calls are not measured around a reload; the 0 only fills the field.
    return {imports.allocations(), imports.systemCalls(), dsplibCallsSince(dsplibBefore), 0};
}

bool countSteadyState(const SteadyCase &c, CBenchHost &host, CImportCounter &imports, Counts &counts)
{
    if (!host.start(c.pluginDll, c.machineDll, kBlockSize, c.mapped, c.voices))
        return false;
    CHostBuffers buffers(kBlockSize);
    AEffect *effect = host.effect();
    for (int b = 0; b < kWarmUpBlocks; ++b)
        effect->processReplacing(effect, buffers.inputs(), buffers.outputs(), kBlockSize);
    // hook() returns false for a null module, so a configuration without a machine must skip the
    // second call or its row would fail. Both modules share the counter's slots.
    if (!imports.hook(host.module()) || (c.machineDll && !imports.hook(host.machineModule())))
        return false;
    imports.reset();
    host.resetHostCalls();
    const long dsplibBefore = dsplibCallsSoFar();
    runSteadyBlocks(host.effect(), buffers, kBlockSize, kSteadyBlocks);
    counts = {imports.allocations(), imports.systemCalls(), dsplibCallsSince(dsplibBefore), host.hostCalls()};
    return true;
}

// One row, and the functions called where a count that must be 0 is not; false then.
bool printSteadyRow(FILE *out, const SteadyCase &c, const Counts &counts, const CImportCounter &imports)
{
    std::fprintf(out, "| %s | %ld | %ld | %s | %ld |\n", c.name, counts.allocations, counts.systemCalls,
                 dsplibText(counts.dsplibCalls).c_str(), counts.hostCalls);
    // Only allocations and system calls decide the result; dsplib and host calls are shown for
    // information.
    if (!counts.allocations && !counts.systemCalls)
        return true;
    imports.printCalls(out, "    ");
    return false;
}
} // namespace

bool printSteadyCounters(FILE *out)
{
    // The first five rows reuse the audio cases without mappings, so kAudioCases must keep at
    // least five entries.
    const SteadyCase cases[] = {
        {kAudioCases[0].name, kAudioCases[0].pluginDll, kAudioCases[0].machineDll, 0},
        {kAudioCases[1].name, kAudioCases[1].pluginDll, kAudioCases[1].machineDll, 0},
        {kAudioCases[2].name, kAudioCases[2].pluginDll, kAudioCases[2].machineDll, 0},
        {kAudioCases[3].name, kAudioCases[3].pluginDll, kAudioCases[3].machineDll, 0},
        {kAudioCases[4].name, kAudioCases[4].pluginDll, kAudioCases[4].machineDll, 0},
        {"instrument, 128 mapped entries", "OrvaleVst.dll", "BenchGenMap.dll", 128},
        // The value and the note parameter both mapped on channel 0.
        {"instrument, notes played", "OrvaleVst.dll", "BenchGenNote.dll", 2},
        {"effect, notes played", "MorvaneVst.dll", "BenchEffNote.dll", 2},
        {"instrument, notes on 8 voices", "OrvaleVst.dll", "BenchGenPoly.dll", 2, 8},
        {"instrument, no machine", "OrvaleVst.dll", nullptr, 0},
        {"effect, no machine", "MorvaneVst.dll", nullptr, 0},
    };
    std::fprintf(out, "| configuration | heap allocations | system calls | dsplib calls | host calls (timing) |\n");
    std::fprintf(out, "|---|---:|---:|---:|---:|\n");
    bool clean = true;
    Counts reload = {};
    int reloads = 0;
    for (const SteadyCase &c : cases)
    {
        // The thunks point into the counter: it outlives the plug-in and machine it hooked.
        std::unique_ptr<CImportCounter> imports(new CImportCounter);
        CBenchHost host;
        Counts counts = {};
        if (!countSteadyState(c, host, *imports, counts))
        {
            std::fprintf(out, "| %s | %s or %s would not load or hook | | | |\n", c.name, c.pluginDll,
                         c.machineDll ? c.machineDll : "(no machine)");
            // A configuration that fails to load or hook makes the final result false, but the
            // remaining ones still run.
            clean = false;
            continue;
        }
        // The call stands left of && so that the row is printed even when an earlier one has
        // already failed.
        clean = printSteadyRow(out, c, counts, *imports) && clean;
        if (c.machineDll)
        {
            Counts one = countReload(host, c, *imports);
            // One uncounted reload makes the dsplib sum -1 for good: 12 and then -1 give -1,
            // whatever follows.
            reload = {reload.allocations + one.allocations, reload.systemCalls + one.systemCalls,
                      reload.dsplibCalls < 0 || one.dsplibCalls < 0 ? -1 : reload.dsplibCalls + one.dsplibCalls, 0};
            ++reloads;
        }
        // Finished rows are out before the next plug-in loads, even if that one brings the process
        // down.
        std::fflush(out);
    }
    std::fprintf(out, "\ncounted the same way, %ld setChunk calls that reload the machine: %ld heap allocations, %ld "
                      "system calls, %s dsplib calls\n",
                 (long)reloads, reload.allocations, reload.systemCalls, dsplibText(reload.dsplibCalls).c_str());
    // Zeros in every row are not enough: with no system call seen in any reload, the result is
    // false.
    return clean && reload.systemCalls > 0;
}
