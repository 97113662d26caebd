// What the sweep makes of one machine's child: its report and how the process ended.
#pragma once

#include "SweepProtocol.h"

#include <string>

enum class Verdict
{
    Pass,
    Limited,       // it played, but beyond +36 dBFS: the plug-in held it at its ceiling
    CleanFailure,  // a step failed and the child said why (the plug-in's message, where it gave one)
    Crash,
    Hang,
};

struct ChildEnd
{
    bool started = false;
    bool timedOut = false;      // ended by the parent: no sign of life for the time limit
    unsigned long exitCode = 0;
    double seconds = 0.0;
    double timeLimitSeconds = 0.0;
};

struct VerdictText
{
    Verdict verdict;
    std::string detail;  // empty for a pass
};

// The reopened instance plays at the level the first one did: within 5 % of the louder, or
// both below 1e-5 (-100 dBFS).
bool sameLevel(double before, double after);

VerdictText classify(const ChildReport &report, const ChildEnd &end);

// "pass", "fail", "crash", "hang".
const char *verdictName(Verdict verdict);
