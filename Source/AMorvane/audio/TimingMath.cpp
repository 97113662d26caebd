#include "TimingMath.h"

#include "NumericConversion.h"

namespace
{
constexpr int kAssumedTicksPerBeat = 4;
constexpr int kAssumedTempo = 120;
// Below one beat a minute the record would say 0 BPM, which machines divide by.
constexpr double kLowestTempo = 1.0;
// A VST host has no groove: every tick lasts as long as the first six fields say. Not const:
// the record hands machines a pointer to change.
float s_fEvenGroove = 1.0f;

int samplesPerTick(const TimingInputs &inputs, int samplesPerSec, intptr_t tpb, bool tempoAssumed)
{
    double ticks;
    if (tempoAssumed)
        ticks = (double)((int64_t)samplesPerSec * 60) / (double)((int64_t)tpb * kAssumedTempo);
    else
        ticks = ((double)samplesPerSec * 60.0) / ((double)tpb * inputs.tempo);
    int result = truncateToInt(ticks);
    return result < 1 ? 1 : result;
}
} // namespace

TimingResult computeTiming(const TimingInputs &inputs)
{
    TimingResult result = {};
    intptr_t tpb = inputs.ticksPerBeat;
    result.ticksPerBeatAssumed = tpb == 0;
    if (tpb == 0)
        tpb = kAssumedTicksPerBeat;
    result.tempoAssumed = !inputs.hasTimeInfo || !(inputs.tempo >= kLowestTempo);

    CMasterInfo &info = result.info;
    info.TicksPerBeat = (int)tpb;
    info.SamplesPerSec = truncateToInt(inputs.sampleRate);
    info.BeatsPerMin = result.tempoAssumed ? kAssumedTempo : truncateToInt(inputs.tempo);
    info.PosInTick = 0;
    info.SamplesPerTick = samplesPerTick(inputs, info.SamplesPerSec, tpb, result.tempoAssumed);
    info.TicksPerSec = (float)((double)info.SamplesPerSec / (double)info.SamplesPerTick);
    info.GrooveSize = 1;
    info.PosInGroove = 0;
    info.GrooveData = &s_fEvenGroove;
    return result;
}

int songTicks(double beats, int ticksPerBeat)
{
    double ticks = beats * (double)ticksPerBeat;
    return ticks > 0.0 ? truncateToInt(ticks) : 0;
}
