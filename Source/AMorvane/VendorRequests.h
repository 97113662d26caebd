// What the plug-ins answer through effVendorSpecific, by its index. Hosts send the first; the
// second is our host's, which can no longer tell a running machine by the state the plug-in
// gives: a disabled machine, or one missing from this system, keeps its project too.
#pragma once

#include "AEffect.h"

// The machine ticks, its slots back at their no-values afterwards; answers 0.
constexpr VstInt32 kTickRequest = 100;
// Answers 1 while a machine runs (loaded, not disabled), 0 otherwise.
constexpr VstInt32 kMachineRunsQuery = 101;
