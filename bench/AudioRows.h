// The audio rows: the plug-in through its AEffect record against the baseline loops, per
// configuration and block size, in the same process and the same run.
#pragma once

#include "Baseline.h"
#include "HostBuffers.h"

#include <cstdio>

struct AudioCase
{
    const char *name;
    const char *pluginDll;
    const char *machineDll;
    Configuration configuration;
};

extern const AudioCase kAudioCases[5];

// Prints one row per case and block size; false when a plug-in or machine would not load.
bool printAudioRows(FILE *out);

// The 32-bit plug-ins alone on the bridge's cases, timed as the 64-bit benchmark times the 64-bit
// ones, as the lines it reads (BridgeCases.h); false when one would not load.
bool printBridgeFigures(FILE *out);
