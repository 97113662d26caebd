// What the machine boundary adds to each call into a machine: the handler frame linked and
// unlinked around it. An empty function called through a pointer, with and without the frame.
#include "ControlRows.h"
#include "MachineBoundary.h"
#include "Stopwatch.h"

namespace
{
constexpr int kCalls = 100000;

volatile int s_touched = 0;

__attribute__((noinline)) void machineCall()
{
    s_touched = s_touched + 1;
}

void (*volatile s_call)() = machineCall;

template <class Call>
double medianCost(Call call)
{
    std::vector<double> costs;
    for (int r = 0; r < kRepetitions; ++r)
    {
        CStopwatch watch;
        for (int c = 0; c < kCalls; ++c)
            call();
        costs.push_back(watch.elapsedNs() / kCalls);
    }
    return medianOf(costs);
}
} // namespace

void printBoundaryRows(FILE *out)
{
    MachineFaultRecord fault;
    double direct = medianCost([] { s_call(); });
    double guarded = medianCost([&fault] { crossBoundary([] { s_call(); }, fault); });
    printCostRow(out, "machine call without the boundary (an empty function)", direct, "ns per call");
    printCostRow(out, "machine call through the boundary (handler frame linked and unlinked)", guarded, "ns per call");
}
