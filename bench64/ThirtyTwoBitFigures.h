// The 32-bit plug-ins' figures on the bridge's cases: quarnel-bench.exe beside this program, run
// with --bridge-figures in a 32-bit process of its own, measures them as this program measures
// the 64-bit ones and prints them as lines read here.
#pragma once

#include "BridgeCases.h"
#include "FrameTiming.h"

#include <string>

struct ThirtyTwoBitFigures
{
    // By case and by place in kBlockSizes.
    double nsPerFrame[kBridgeCaseCount][kBlockSizeCount];
};

// False, with the reason, when the program did not run or left a figure out.
bool readThirtyTwoBitFigures(ThirtyTwoBitFigures &figures, std::string &error);
