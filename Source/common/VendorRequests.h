// What the plug-ins answer through effVendorSpecific, by its index. Hosts send the first; the
// others are our host's: it can no longer tell a running machine by the state the plug-in gives
// (a disabled machine, or one missing from this system, keeps its project too), and it tells its
// user of a machine's fault.
#pragma once

// The machine ticks, its slots back at their no-values afterwards; answers 0.
constexpr int kTickRequest = 100;
// Answers 1 while a machine runs (loaded, not disabled), 0 otherwise.
constexpr int kMachineRunsQuery = 101;
// Our host's: `value` is the buffer's size, `ptr` a buffer for the text of the last fault of the
// instance's machine (which call, what, where). Answers 1 with the text, 0 when none faulted.
constexpr int kVendorFaultTextRequest = 0x51466C74;  // 'QFlt'
