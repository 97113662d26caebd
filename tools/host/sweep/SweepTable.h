// The sweep's rows and what they say: the columns of the text table, which the HTML report
// shares, and the summary line.
#pragma once

#include "GearFolder.h"
#include "SweepVerdict.h"

#include <string>
#include <vector>

struct SweepRow
{
    SweepMachine machine;
    ChildReport report;
    ChildEnd end;
    VerdictText verdict;
};

const std::vector<std::string> &sweepColumns();
// One text per column.
std::vector<std::string> rowCells(const SweepRow &row);

// The rows under their headings, columns padded to the widest cell (a machine name of over 40
// characters stands out of its column rather than widening it for all; the dsplib.dll column,
// the full path of the library each machine ran against, or "none", is as wide as its longest).
std::string sweepTable(const std::vector<SweepRow> &rows);

// "N pass, N fail cleanly, N crash, N hang".
std::string summaryLine(const std::vector<SweepRow> &rows);
