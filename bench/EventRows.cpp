// processEvents per event: the table scan is the work, so the cost is set by the machine's
// parameter count and the number of mapped entries; the number of events in a block must not
// change the cost of each. The rows are measured in turn, round after round, so that a change in
// what else the processor does reaches all of them alike.
#include "BenchHost.h"
#include "ControlRows.h"
#include "Stopwatch.h"

#include "EventBlock.h"

#include <memory>

namespace
{
constexpr int kEventsPerMeasurement = 8192;
constexpr int kBlockSize = 512;

struct EventTable
{
    const char *machineDll;
    int parameters, mapped;
};

const EventTable kTables[] = {
    {"BenchGenMono.dll", 1, 1}, {"BenchGenMap.dll", 128, 1}, {"BenchGenMap.dll", 128, 16}, {"BenchGenMap.dll", 128, 128}};
const int kEventsPerCall[] = {1, 64};

// One plug-in instance with its table, and a block of note-ons on the mapped channel of a note
// no entry is mapped to: every entry is looked at.
struct EventRow
{
    const EventTable *table;
    int eventsPerCall;
    std::unique_ptr<CBenchHost> host;
    CEventBlock block;
    std::vector<double> costs;
};

bool startRow(EventRow &row)
{
    row.host.reset(new CBenchHost);
    if (!row.host->start("OrvaleVst.dll", row.table->machineDll, kBlockSize, row.table->mapped))
        return false;
    std::vector<HostEvent> events;
    for (int i = 0; i < row.eventsPerCall; ++i)
        events.push_back(noteOn(i, 0, 60, 100));
    row.block.assign(events.data(), events.size(), 0);
    return true;
}

void measureRow(EventRow &row)
{
    int calls = kEventsPerMeasurement / row.eventsPerCall;
    CStopwatch watch;
    for (int c = 0; c < calls; ++c)
        row.host->dispatch(effProcessEvents, 0, 0, row.block.events());
    row.costs.push_back(watch.elapsedNs() / kEventsPerMeasurement);
}
} // namespace

void printEventRows(FILE *out)
{
    std::vector<EventRow> rows;
    for (const EventTable &table : kTables)
        for (int eventsPerCall : kEventsPerCall)
        {
            rows.emplace_back();
            rows.back().table = &table;
            rows.back().eventsPerCall = eventsPerCall;
        }
    for (EventRow &row : rows)
        if (!startRow(row))
        {
            printCostRow(out, "processEvents", 0.0, ("(" + std::string(row.table->machineDll) + " would not load)").c_str());
            return;
        }
    for (int r = 0; r < kRepetitions; ++r)
        for (EventRow &row : rows)
            measureRow(row);
    for (const EventRow &row : rows)
    {
        char operation[128];
        std::snprintf(operation, sizeof(operation), "processEvents, %d mapped of %d, %d event%s per call",
                      row.table->mapped, row.table->parameters, row.eventsPerCall, row.eventsPerCall == 1 ? "" : "s");
        printCostRow(out, operation, medianOf(row.costs), "ns per event");
    }
}

void printCostRow(FILE *out, const char *operation, double figure, const char *unit)
{
    std::fprintf(out, "| %s | %.1f | %s |\n", operation, figure, unit);
    std::fflush(out);
}
