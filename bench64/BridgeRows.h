// The bridge's audio rows: each case's 64-bit plug-in, which runs the 32-bit one in its server,
// timed as the 32-bit benchmark times the 32-bit one alone, beside that figure, and the round
// trip per block that the difference makes, against its target at 512 frames.
#pragma once

#include "ThirtyTwoBitFigures.h"

#include <cstdio>

// The round trip's target at 512 frames, under Wine, in microseconds per block.
constexpr double kRoundTripTargetUs = 25.0;
constexpr int kRoundTripTargetFrames = 512;
constexpr int kRoundTripTargetPlace = 2;
static_assert(kBlockSizes[kRoundTripTargetPlace] == kRoundTripTargetFrames, "the target's block size");

// Blocks back to back, as the 32-bit rows: one row per case and block size; false when a
// plug-in or its machine would not load.
bool printBridgeRows(FILE *out, const ThirtyTwoBitFigures &thirtyTwoBit);
// Blocks of 512 frames one at a time, each after a pause in which both sides go to sleep, less
// the 32-bit plug-in's time per block back to back: the round trip a host's real-time blocks see.
bool printWokenRows(FILE *out, const ThirtyTwoBitFigures &thirtyTwoBit);
