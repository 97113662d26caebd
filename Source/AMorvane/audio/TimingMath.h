// The timing record's arithmetic, apart from the host that supplies its inputs.
#pragma once

#include "MachineInterface.h"

#include <cstdint>

struct TimingInputs
{
    double sampleRate;        // the plug-in's current rate
    bool hasTimeInfo;         // the host gave time information
    double tempo;             // its tempo in BPM, if it did
    intptr_t ticksPerBeat;    // the host's ticks-per-beat answer; 0 means none
};

struct TimingResult
{
    CMasterInfo info;
    bool ticksPerBeatAssumed;
    bool tempoAssumed;
};

// A tempo below 1 BPM (0 and negative ones too) counts as no tempo, and a tick lasts at least one sample, so no
// host answer can make the machine divide by zero. The groove is one step of 1.0.
TimingResult computeTiming(const TimingInputs &inputs);

// Buzz's song position, in whole ticks, of a host's position in beats: never below 0 or past
// what an int holds, 0 for a position that is no number.
int songTicks(double beats, int ticksPerBeat);
