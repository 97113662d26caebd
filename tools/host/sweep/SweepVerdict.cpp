/*
 * Decides what became of one machine from two sources: what its child reported and how the process
 * ended. classify tries the explanations in a fixed order and returns the first that fits, so a
 * pass is what remains when none does. stepOf, endedEarly and levels word the detail shown beside
 * the verdict.
 */
#include "SweepVerdict.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{
constexpr double kLevelTolerance = 0.05;
// Added to the relative tolerance, so that two nearly silent renders match although their ratio
// may be large.
constexpr double kSilenceRms = 1e-5;
// Exit codes from here on are exception codes: a process the system ended for a fault.
constexpr unsigned long kFirstExceptionCode = 0xC0000000UL;

// The step may be missing because the child ended before announcing one.
std::string stepOf(const ChildReport &report)
{
    return report.lastStep.empty() ? "start-up" : report.lastStep;
}

std::string hex(unsigned long value)
{
    char text[16];
    std::snprintf(text, sizeof(text), "0x%08lX", value);
    return text;
}

// For a child that stopped without "done", a crash line or a failure; even exit code 0 counts as a
// crash here. 0xC0000005 is shown in hex as an exception, 3 as a plain exit code.
VerdictText endedEarly(const ChildReport &report, const ChildEnd &end)
{
    if (end.exitCode >= kFirstExceptionCode)
        return {Verdict::Crash, hex(end.exitCode) + " during " + stepOf(report) + ", with no fault report"};
    return {Verdict::Crash, "the host ended during " + stepOf(report) + " with exit code " +
                                std::to_string(end.exitCode)};
}

// A savedBytes of 0 is a valid report; only the initial -1 means that nothing was said.
bool complete(const ChildReport &report)
{
    return report.loaded && report.played && report.savedBytes >= 0 && report.reopened && report.reloaded;
}

std::string levels(double before, double after)
{
    char text[96];
    std::snprintf(text, sizeof(text), "in reopen: plays at RMS %.4f, %.4f before", after, before);
    return text;
}
} // namespace

bool sameLevel(double before, double after)
{
    // 0.100 against 0.104 differs by 0.004, within 0.05 * 0.104 + 0.00001 = 0.00521; 0.100 against
    // 0.110 differs by 0.010, above 0.00551. Swapping the arguments changes nothing.
    return std::fabs(before - after) <= kLevelTolerance * std::max(before, after) + kSilenceRms;
}

VerdictText classify(const ChildReport &report, const ChildEnd &end)
{
    if (!end.started)
        return {Verdict::CleanFailure, "the sweep could not start a host for it"};
    // Tested before the time limit: a child that reported a fault and then hung is a crash.
    if (report.crashed)
        return {Verdict::Crash, report.crash + " during " + stepOf(report)};
    if (end.timedOut)
    {
        char text[96];
        std::snprintf(text, sizeof(text), "no sign of life for %.0f s, during ", end.timeLimitSeconds);
        return {Verdict::Hang, text + stepOf(report)};
    }
    // The first message box's text is preferred to the child's own reason. This comes before the
    // test for "done", so a reported failure is not taken for an early end.
    if (!report.failedStep.empty())
        return {Verdict::CleanFailure, "in " + report.failedStep + ": " +
                                           (report.messages.empty() ? report.failure : report.messages.front())};
    if (!report.done)
        return endedEarly(report, end);
    if (!report.formatSeen || !complete(report))
        return {Verdict::CleanFailure, "the host's report of it is incomplete"};
    // Tested before the ceiling, so a machine that was limited and also came back at another level
    // is a failure.
    if (!sameLevel(report.playRms, report.reopenRms))
        return {Verdict::CleanFailure, levels(report.playRms, report.reopenRms)};
    if (!report.limitedStep.empty())
        return {Verdict::Limited, "in " + report.limitedStep + ": its output reached +36 dBFS (64.0), the plug-in's "
                                                              "ceiling, where the plug-in held it"};
    return {Verdict::Pass, ""};
}

const char *verdictName(Verdict verdict)
{
    switch (verdict)
    {
    case Verdict::Pass:
        return "pass";
    case Verdict::Limited:
        return "limited";
    case Verdict::CleanFailure:
        return "fail";
    case Verdict::Crash:
        return "crash";
    case Verdict::Hang:
        return "hang";
    }
    return "?";
}
