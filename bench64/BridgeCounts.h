// What a steady block through the bridge asks of the system, on both sides: the 64-bit plug-in's
// calls through its import table, counted here, and those of the 32-bit server, its plug-in and
// the machine, with the server's dsplib calls as the stand-in dsplib.dll counts them, counted by
// the benchmark's build of the server (ServerCounting.cpp), which sits with copies of the
// plug-ins in the folder bench-bridge beside this program.
#pragma once

#include <cstdio>

constexpr int kBridgeSteadyBlocks = 20000;
// Blocks that each come after a pause, as a host's real-time blocks do.
constexpr int kBridgePacedBlocks = 500;
constexpr int kBridgeSteadyFrames = 512;
constexpr char kCountingFolder[] = "bench-bridge\\";

// Rows per case and side with the calls by function; false when a side allocated, called the
// system for more than waking the other side and waiting for it, or could not be counted.
bool printBridgeCounts(FILE *out);
