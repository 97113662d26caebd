// What the audio thread's calls ask of the system in the steady state, counted by our host:
// every call the plug-in DLL and the machine DLL make through their import tables, and every
// call the plug-in makes to the host.
#pragma once

#include <cstdio>

constexpr int kSteadyBlocks = 100000;

// One row per configuration; false when a count that must be 0 is not.
bool printSteadyCounters(FILE *out);
