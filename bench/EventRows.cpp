// What an event costs: processEvents keeps it for its frame, and the block's processing applies
// it there (the table scan) and splits the work at it. Each measurement is of blocks with their
// events less the same number of blocks without any, so the figure is the events' own share.
// The table scan is set by the machine's parameter count and the number of mapped entries; the
// number of events in a block must not change the cost of each. The rows are measured in turn,
// round after round, so that a change in what else the processor does reaches all of them alike.
#include "BenchHost.h"
#include "ControlRows.h"
#include "HostBuffers.h"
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
    int voices = 1;
};

const EventTable kTables[] = {
    {"BenchGenMono.dll", 1, 1}, {"BenchGenMap.dll", 128, 1}, {"BenchGenMap.dll", 128, 16}, {"BenchGenMap.dll", 128, 128}};
const int kEventsPerCall[] = {1, 64};
// A chord of eight notes at the block's start on eight voices, and its note-offs halfway.
const EventTable kChordTable = {"BenchGenPoly.dll", 2, 0, 8};
constexpr int kChordNotes = 8;

// One plug-in instance with its table, and a block of note-ons on the mapped channel of a note
// no entry is mapped to (every entry is looked at), spread evenly over the block.
struct EventRow
{
    const EventTable *table;
    int eventsPerCall;
    std::unique_ptr<CBenchHost> host;
    std::unique_ptr<CHostBuffers> buffers;
    CEventBlock block;
    std::vector<double> costs;
};

bool startRow(EventRow &row)
{
    row.host.reset(new CBenchHost);
    if (!row.host->start("OrvaleVst.dll", row.table->machineDll, kBlockSize, row.table->mapped, row.table->voices))
        return false;
    row.buffers.reset(new CHostBuffers(kBlockSize));
    std::vector<HostEvent> events;
    for (int i = 0; row.table->voices > 1 && i < kChordNotes; ++i)
        events.push_back(noteOn(0, 0, 60 + i, 100));
    for (int i = 0; row.table->voices > 1 && i < kChordNotes; ++i)
        events.push_back(noteOff(kBlockSize / 2, 0, 60 + i));
    for (int i = 0; row.table->voices == 1 && i < row.eventsPerCall; ++i)
        events.push_back(noteOn(i * kBlockSize / row.eventsPerCall, 0, 60, 100));
    row.block.assign(events.data(), events.size(), 0);
    return true;
}

double timeBlocks(EventRow &row, int blocks, bool withEvents)
{
    AEffect *effect = row.host->effect();
    CStopwatch watch;
    for (int b = 0; b < blocks; ++b)
    {
        if (withEvents)
            row.host->dispatch(effProcessEvents, 0, 0, row.block.events());
        effect->processReplacing(effect, row.buffers->inputs(), row.buffers->outputs(), kBlockSize);
    }
    return watch.elapsedNs();
}

void measureRow(EventRow &row)
{
    int blocks = kEventsPerMeasurement / row.eventsPerCall;
    double quiet = timeBlocks(row, blocks, false);
    double busy = timeBlocks(row, blocks, true);
    row.costs.push_back((busy - quiet) / kEventsPerMeasurement);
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
    rows.emplace_back();
    rows.back().table = &kChordTable;
    rows.back().eventsPerCall = 2 * kChordNotes;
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
        if (row.table->voices > 1)
        {
            std::snprintf(operation, sizeof(operation), "an event, a chord of %d notes on %d voices and its note-offs",
                          kChordNotes, row.table->voices);
            printCostRow(out, operation, medianOf(row.costs), "ns per event");
            continue;
        }
        std::snprintf(operation, sizeof(operation), "an event, %d mapped of %d, %d event%s per block",
                      row.table->mapped, row.table->parameters, row.eventsPerCall, row.eventsPerCall == 1 ? "" : "s");
        printCostRow(out, operation, medianOf(row.costs), "ns per event");
    }
}

void printCostRow(FILE *out, const char *operation, double figure, const char *unit)
{
    std::fprintf(out, "| %s | %.1f | %s |\n", operation, figure, unit);
    std::fflush(out);
}
