/*
 * Runs the 32-bit program as a child process and sorts the figures it prints into a table by case
 * and block size. Lines that do not scan as three values, or that name an unknown case or size,
 * are passed over, so other output does no harm. A count short of the full table is an error,
 * reported together with the output.
 */
#include "ThirtyTwoBitFigures.h"

#include "BenchProcess.h"
#include "ChildProcess.h"

#include <cstdio>
#include <sstream>

namespace
{
// It prints a line for each case and block size, each within seconds.
constexpr unsigned kQuietLimitMs = 120000;
constexpr size_t kMaxOutput = 64 * 1024;

// Turns a printed frame count back into its index, so 512 gives 2; -1 for a size not in the table.
int placeOfBlockSize(int frames)
{
    for (int i = 0; i < kBlockSizeCount; ++i)
        if (kBlockSizes[i] == frames)
            return i;
    return -1;
}
}  // namespace

bool readThirtyTwoBitFigures(ThirtyTwoBitFigures &figures, std::string &error)
{
    figures = {};
    const std::string program = programFolder() + "quarnel-bench.exe";
    ChildRun run = runChild("\"" + program + "\" " + kBridgeFiguresOption, kQuietLimitMs, kMaxOutput);
    if (!run.started || run.timedOut || run.exitCode != 0)
    {
        error = program + (run.started ? " failed: " + run.output : " did not start: " + run.error);
        return false;
    }
    int found = 0;
    std::istringstream lines(run.output);
    for (std::string line; std::getline(lines, line);)
    {
        int index = -1, frames = 0;
        double ns = 0.0;
        if (std::sscanf(line.c_str(), kBridgeFigureScan, &index, &frames, &ns) != 3)
            continue;
        const int place = placeOfBlockSize(frames);
        // Both indices come from text, so they are checked before they address the array.
        if (index < 0 || index >= kBridgeCaseCount || place < 0)
            continue;
        figures.nsPerFrame[index][place] = ns;
        ++found;
    }
    if (found == kBridgeCaseCount * kBlockSizeCount)
        return true;
    error = program + " printed " + std::to_string(found) + " of its figures: " + run.output;
    return false;
}
