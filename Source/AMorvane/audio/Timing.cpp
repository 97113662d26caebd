#include "../AMorvane.h"
#include "../machine/CBuzzDsplib.h"
#include "TimingMath.h"

namespace
{
// The host's vendor-specific question for Buzz ticks per beat.
constexpr VstInt32 kTicksPerBeatQuery = 1;
} // namespace

void AMorvane::updateTiming()
{
    VstTimeInfo *timeInfo = getTimeInfo(kVstTempoValid);
    TimingInputs inputs = {};
    inputs.ticksPerBeat = hostVendorSpecific(kTicksPerBeatQuery, 0, nullptr, 0.0f);
    inputs.sampleRate = updateSampleRate();
    inputs.hasTimeInfo = timeInfo != nullptr;
    inputs.tempo = timeInfo ? timeInfo->tempo : 0.0;

    TimingResult result = computeTiming(inputs);
    CBuzzDsplib::initSampleRate(result.info.SamplesPerSec);
    // Field by field: a machine may be reading the record on the other thread.
    m_Timing.m_MasterInfo.BeatsPerMin = result.info.BeatsPerMin;
    m_Timing.m_MasterInfo.TicksPerBeat = result.info.TicksPerBeat;
    m_Timing.m_MasterInfo.SamplesPerSec = result.info.SamplesPerSec;
    m_Timing.m_MasterInfo.SamplesPerTick = result.info.SamplesPerTick;
    m_Timing.m_MasterInfo.PosInTick = result.info.PosInTick;
    m_Timing.m_MasterInfo.TicksPerSec = result.info.TicksPerSec;
    m_Timing.m_MasterInfo.GrooveSize = result.info.GrooveSize;
    m_Timing.m_MasterInfo.PosInGroove = result.info.PosInGroove;
    m_Timing.m_MasterInfo.GrooveData = result.info.GrooveData;
    m_Timing.m_bTicksPerBeatAssumed = result.ticksPerBeatAssumed;
    m_Timing.m_bTempoAssumed = result.tempoAssumed;
}

// The remainder carries over to the next second.
void AMorvane::refreshTiming()
{
    m_Timing.m_nTimingSamples -= m_Timing.m_MasterInfo.SamplesPerSec;
    updateTiming();
}
