// The audio rows: the plug-in through its AEffect record against the baseline loops, per
// configuration and block size, in the same process and the same run.
#pragma once

#include "Baseline.h"

#include <cstdio>
#include <vector>

struct AudioCase
{
    const char *name;
    const char *pluginDll;
    const char *machineDll;
    Configuration configuration;
};

extern const AudioCase kAudioCases[5];
extern const int kBlockSizes[4];

// The host's two inputs and two outputs; the inputs can be put back to their first contents,
// since the effect's downmix changes the left one in place.
class CHostBuffers
{
public:
    explicit CHostBuffers(int frames);
    void restoreInputs();
    float **inputs() { return m_inputs; }
    float **outputs() { return m_outputs; }

private:
    std::vector<float> m_original[2], m_input[2], m_output[2];
    float *m_inputs[2], *m_outputs[2];
};

// Prints one row per case and block size; false when a plug-in or machine would not load.
bool printAudioRows(FILE *out);

// Two rows of the operations table: the effect's downmix by the library and by a loop of ours.
void printDownmixRows(FILE *out);
