// processEvents per event: the table scan is the work, so the cost is set by the number of
// mapped entries; the number of events in a block must not change the cost of each.
#include "BenchHost.h"
#include "ControlRows.h"
#include "Stopwatch.h"

#include "EventBlock.h"

namespace
{
constexpr int kCallsPerMeasurement = 2000;
constexpr int kBlockSize = 512;

double eventCost(const char *machineDll, int mapped, int eventsPerBlock, bool &loaded)
{
    CBenchHost host;
    loaded = host.start("OrvaleVst.dll", machineDll, kBlockSize, mapped);
    if (!loaded)
        return 0.0;
    // Note-ons on the mapped channel of a note no entry is mapped to: every entry is looked at.
    std::vector<HostEvent> events;
    for (int i = 0; i < eventsPerBlock; ++i)
        events.push_back(noteOn(i, 0, 60, 100));
    CEventBlock block;
    block.assign(events.data(), events.size(), 0);
    std::vector<double> costs;
    for (int r = 0; r < kRepetitions; ++r)
    {
        CStopwatch watch;
        for (int c = 0; c < kCallsPerMeasurement; ++c)
            host.dispatch(effProcessEvents, 0, 0, block.events());
        costs.push_back(watch.elapsedNs() / ((double)kCallsPerMeasurement * eventsPerBlock));
    }
    return medianOf(costs);
}
} // namespace

void printEventRows(FILE *out)
{
    struct
    {
        const char *machineDll;
        int parameters, mapped;
    } tables[] = {{"BenchGenMono.dll", 1, 1}, {"BenchGenMap.dll", 128, 1}, {"BenchGenMap.dll", 128, 16},
                  {"BenchGenMap.dll", 128, 128}};
    for (const auto &table : tables)
        for (int eventsPerBlock : {1, 64})
        {
            bool loaded = false;
            double cost = eventCost(table.machineDll, table.mapped, eventsPerBlock, loaded);
            char operation[128];
            std::snprintf(operation, sizeof(operation), "processEvents, %d mapped of %d, %d event%s per call",
                          table.mapped, table.parameters, eventsPerBlock, eventsPerBlock == 1 ? "" : "s");
            printCostRow(out, operation, cost, loaded ? "ns per event" : "(the machine would not load)");
        }
}

void printCostRow(FILE *out, const char *operation, double figure, const char *unit)
{
    std::fprintf(out, "| %s | %.1f | %s |\n", operation, figure, unit);
    std::fflush(out);
}
