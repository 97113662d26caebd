// The bridge's audio rows: each case's 64-bit plug-in, which runs the 32-bit one in its server,
// timed as the 32-bit benchmark times the 32-bit one alone, beside that figure, and the round
// trip per block that the difference makes, against its target at 512 frames.
#pragma once

#include "ThirtyTwoBitFigures.h"

#include <cstdio>

// The round trip's target at 512 frames, under Wine, in microseconds per block.
constexpr double kRoundTripTargetUs = 25.0;
constexpr int kRoundTripTargetFrames = 512;

// One row per case and block size; false when a plug-in or its machine would not load.
bool printBridgeRows(FILE *out, const ThirtyTwoBitFigures &thirtyTwoBit);
