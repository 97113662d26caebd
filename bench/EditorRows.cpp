// The editor's window opened by the host, and the catalogue scan every first editor of a
// process makes, per machine DLL of the Gear folder.
#include "BenchHost.h"
#include "ControlRows.h"
#include "Stopwatch.h"

#include "CMachineDatabase.h"
#include "EditorWindow.h"

namespace
{

// One host serves all rounds, so loading the plug-in and machine stays outside the timing, while
// each round opens and closes a window of its own.
void printEditorOpen(FILE *out)
{
    CBenchHost host;
    if (!host.start("OrvaleVst.dll", "BenchGenMono.dll", 512))
    {
        printCostRow(out, "editor open", 0.0, "(BenchGenMono.dll would not load)");
        return;
    }
    std::vector<double> costs;
    size_t listed = 0;
    for (int r = 0; r < kEditorRepetitions; ++r)
    {
        CEditorWindow window(host);
        std::string error;
        CStopwatch watch;
        bool opened = window.open(error);
        // Pumped before the clock is read, so the figure includes handling the window's messages,
        // not just the open call.
        window.pump();
        double elapsed = watch.elapsedNs();
        if (!opened)
        {
            printCostRow(out, "editor open", 0.0, ("(no editor: " + error + ")").c_str());
            return;
        }
        // The process's first opening also scans the catalogue; as one of 11 measurements it
        // hardly moves the median.
        costs.push_back(elapsed);
        listed = window.machineNames().size();
        window.close();
    }
    char operation[96];
    std::snprintf(operation, sizeof(operation), "editor open, machine loaded, %u machines in its list", (unsigned)listed);
    // Nanoseconds to milliseconds: 25,000,000 prints as 25.0.
    printCostRow(out, operation, medianOf(costs) / 1e6, "ms per call");
}

void printCatalogueScan(FILE *out, const std::string &buzzDirectory)
{
    std::vector<double> costs;
    int count = 0;
    for (int r = 0; r < kEditorRepetitions; ++r)
    {
        // A new database each round, so no scan starts with the entries of the one before.
        CMachineDatabase database;
        CStopwatch watch;
        database.Scan(buzzDirectory.c_str());
        double elapsed = watch.elapsedNs();
        count = database.m_nCount;
        // Also keeps the division below from a zero count.
        if (count <= 0)
        {
            printCostRow(out, "catalogue scan", 0.0, ("(no machines below " + buzzDirectory + ")").c_str());
            return;
        }
        // Cost per DLL: a scan of 3,000,000 ns finding 20 gives 150,000, printed as 150.0 us.
        costs.push_back(elapsed / count);
    }
    char operation[96];
    std::snprintf(operation, sizeof(operation), "catalogue scan, %d generator DLLs", count);
    printCostRow(out, operation, medianOf(costs) / 1000.0, "us per machine DLL");
}
} // namespace

void printEditorRows(FILE *out, const std::string &buzzDirectory)
{
    // Each part reports its own failure as a row, so the scan is still measured when the editor
    // cannot open.
    printEditorOpen(out);
    printCatalogueScan(out, buzzDirectory);
}
