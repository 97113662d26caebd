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
extern const int kBlockSizes[4];

// Prints one row per case and block size; false when a plug-in or machine would not load.
bool printAudioRows(FILE *out);

