/*
 * Turns sweep rows into the text table and the summary line. rowCells makes one text per heading
 * of sweepColumns; sweepTable collects headings and cells, measures the columns and has tableLine
 * pad them. Cells and headings are matched by position alone, so a new column needs its place in
 * both lists.
 */
#include "SweepTable.h"

#include <algorithm>
#include <cstdio>

namespace
{
constexpr size_t kMaxColumnWidth = 40;
// Serves as the heading and as the mark by which widthLimit finds the column, so the two cannot
// drift apart.
constexpr const char *kDsplibColumn = "dsplib.dll";
// Below half of the last digit shown: such a level reads as silence.
constexpr double kShownSilence = 5e-5;

// 0.00004 reads "silent", 0.00006 reads "0.0001".
std::string rmsText(double rms)
{
    if (rms < kShownSilence)
        return "silent";
    char text[32];
    std::snprintf(text, sizeof(text), "%.4f", rms);
    return text;
}

// Uses the same sameLevel test as classify, so cell and verdict agree. With 0.2000 before and
// 0.2050 after, the difference 0.005 is within about 0.0103, giving "0.2050 same".
std::string reopenText(const ChildReport &report)
{
    if (!report.reopened)
        return "-";
    return rmsText(report.reopenRms) + (sameLevel(report.playRms, report.reopenRms) ? " same" : " differs");
}

size_t countOf(const std::vector<SweepRow> &rows, Verdict verdict)
{
    return (size_t)std::count_if(rows.begin(), rows.end(),
                                 [verdict](const SweepRow &row) { return row.verdict.verdict == verdict; });
}

// A sweep's rows name one dsplib.dll or few, each a full path: that column is as wide as its
// longest, so that the result after it stays in line.
size_t widthLimit(size_t column)
{
    // npos is the largest size_t, so taking the minimum with it leaves the cell's own length.
    return sweepColumns()[column] == kDsplibColumn ? std::string::npos : kMaxColumnWidth;
}

std::string padded(const std::string &text, size_t width)
{
    // The test also keeps the unsigned subtraction from wrapping round when the text is wider than
    // its column.
    return text.size() >= width ? text : text + std::string(width - text.size(), ' ');
}

std::string tableLine(const std::vector<std::string> &cells, const std::vector<size_t> &widths)
{
    std::string line;
    // The last cell is not padded, so lines do not end in a run of spaces.
    for (size_t i = 0; i < cells.size(); ++i)
        line += i + 1 < cells.size() ? padded(cells[i], widths[i]) + "  " : cells[i];
    return line + "\n";
}
} // namespace

const std::vector<std::string> &sweepColumns()
{
    static const std::vector<std::string> columns = {"machine", "kind",    "loads",   "parameters", "plays",
                                                     "saves",   "reopens", "reloads", kDsplibColumn, "result"};
    return columns;
}

std::vector<std::string> rowCells(const SweepRow &row)
{
    const ChildReport &report = row.report;
    const std::string result = std::string(verdictName(row.verdict.verdict)) +
                               (row.verdict.detail.empty() ? "" : ": " + row.verdict.detail);
    // In the order of sweepColumns. A dash marks what the child did not report; savedBytes starts
    // at -1, so a state of 0 bytes still shows as saved.
    return {row.machine.name,
            row.machine.effect ? "effect" : "generator",
            report.loaded ? "yes" : "no",
            report.loaded ? std::to_string(report.parameters) : "-",
            report.played ? rmsText(report.playRms) : "-",
            report.savedBytes >= 0 ? std::to_string(report.savedBytes) + " bytes" : "-",
            reopenText(report),
            report.reloaded ? rmsText(report.reloadRms) : "-",
            report.dsplib.empty() ? "-" : report.dsplib,
            result};
}

std::string sweepTable(const std::vector<SweepRow> &rows)
{
    // The headings go in as the first line, so they count towards the widths like any cell.
    std::vector<std::vector<std::string>> lines = {sweepColumns()};
    for (const SweepRow &row : rows)
        lines.push_back(rowCells(row));
    std::vector<size_t> widths(sweepColumns().size(), 0);
    // A 55-character machine name adds only 40 to its column's width; tableLine still prints it
    // whole.
    for (const auto &cells : lines)
        for (size_t i = 0; i < cells.size(); ++i)
            widths[i] = std::max(widths[i], std::min(cells[i].size(), widthLimit(i)));
    std::string table;
    for (const auto &cells : lines)
        table += tableLine(cells, widths);
    return table;
}

// Each row has one verdict, so the five counts add up to the number of rows.
std::string summaryLine(const std::vector<SweepRow> &rows)
{
    return std::to_string(countOf(rows, Verdict::Pass)) + " pass, " +
           std::to_string(countOf(rows, Verdict::Limited)) + " limited, " +
           std::to_string(countOf(rows, Verdict::CleanFailure)) + " fail cleanly, " +
           std::to_string(countOf(rows, Verdict::Crash)) + " crash, " +
           std::to_string(countOf(rows, Verdict::Hang)) + " hang";
}
