// Buzz ticks every machine at the start of every tick, with no-value in each slot no pattern
// row changed; machines written for it count those ticks. Audio thread, under the machine lock,
// except where a comment says otherwise.
#include "../AMorvane.h"
#include "../MachineCall.h"
#include "TimingMath.h"

namespace
{
// The host's time information as the clock needs it: a musical position while playing.
constexpr VstInt32 kPlayingPosition = kVstTransportPlaying | kVstPpqPosValid | kVstTempoValid;
} // namespace

// Every slot of the tracks in use that the plug-in keeps a value for, in block order (the
// tracks lie one after the other), with its parameter. The first track counts as in use even
// for a machine that starts with none: the host writes its values.
template <class Visit>
void AMorvane::forEachHeldSlot(Visit visit)
{
    if (!m_Machine.m_pInterface || !m_Machine.m_pInfo || !m_Machine.m_pInfo->Parameters)
        return;
    int globals = m_Machine.m_pInfo->numGlobalParameters, perTrack = m_Machine.m_pInfo->numTrackParameters;
    int slots = globals + tracksInUse() * perTrack;
    slots = slots < m_Parameters.m_Values.Count() ? slots : m_Parameters.m_Values.Count();
    uint8_t *at = static_cast<uint8_t *>(m_Machine.m_pInterface->GlobalVals);
    for (int slot = 0; slot < slots; ++slot)
    {
        if (slot == globals)
            at = static_cast<uint8_t *>(m_Machine.m_pInterface->TrackVals);
        const CMachineParameter *parameter =
            m_Machine.m_pInfo->Parameters[slot < globals ? slot : globals + (slot - globals) % perTrack];
        int size = valueSizeOf(parameter);
        if (!at)
            continue;
        if (size > 0)
            visit(slot, at, parameter);
        at += size;
    }
}

// A tick of an attribute's or the load's, within the current tick.
void AMorvane::tickMachine(CMachineInterface *pMachine)
{
    tickWithNoValues(pMachine, false);
}

// The slots go back to their values at once: hosts save and show them, and a machine may read
// its blocks outside Tick. Values written before Init wait for the load's own first Tick.
void AMorvane::tickWithNoValues(CMachineInterface *pMachine, bool startsTick)
{
    if (!isInitialised())
        return;
    forEachHeldSlot([this](int index, uint8_t *at, const CMachineParameter *parameter) {
        if (!m_Parameters.m_Values.Changed(index))
            writeSlot(at, parameter, parameter->NoValue);
    });
    if (startsTick)
        m_Timing.m_MasterInfo.PosInTick = 0;
    callMachine("Tick", [pMachine] { pMachine->Tick(); });
    m_Parameters.m_Values.Ticked();
    forEachHeldSlot([this](int index, uint8_t *at, const CMachineParameter *parameter) {
        writeSlot(at, parameter, m_Parameters.m_Values.Value(index));
    });
}

// User-interface thread, during a load, before the machine's first Tick.
void AMorvane::captureParameterValues()
{
    forEachHeldSlot([this](int index, uint8_t *at, const CMachineParameter *parameter) {
        m_Parameters.m_Values.Store(index, valueSizeOf(parameter) == 2 ? (at[0] | (at[1] << 8)) : at[0]);
    });
}

void AMorvane::startClockFor(const MachineSnapshot &machine)
{
    if (machine.nGeneration == m_Timing.m_nClockGeneration)
        return;
    m_Timing.m_nClockGeneration = machine.nGeneration;
    m_Timing.m_TickClock.Restart();
}

// One host call per block. A tick lasts its exact share of a beat here; the record's
// SamplesPerTick is that length truncated, as machines were always given it.
void AMorvane::followHostPosition()
{
    VstTimeInfo *info = getTimeInfo(kPlayingPosition);
    int ticksPerBeat = m_Timing.m_MasterInfo.TicksPerBeat;
    noteHostTransport(info, ticksPerBeat);
    bool playing = info && (info->flags & kPlayingPosition) == kPlayingPosition;
    if (!playing || !(info->tempo >= 1.0) || ticksPerBeat < 1 || !(sampleRate > 0.0f) ||
        !m_Timing.m_TickClock.Follow(info->ppqPos * ticksPerBeat,
                                     (double)sampleRate * 60.0 / (info->tempo * ticksPerBeat)))
        m_Timing.m_TickClock.RunFree(m_Timing.m_MasterInfo.SamplesPerTick);
}

// What the machine asks of the song's position and play state is what the host's transport
// said before this block; a position the host does not give stays where it was.
void AMorvane::noteHostTransport(const VstTimeInfo *info, int ticksPerBeat)
{
    int position = m_Machine.m_Callbacks.GetSongPosition();
    int state = 0;
    if (info)
    {
        if ((info->flags & kVstPpqPosValid) && ticksPerBeat > 0)
            position = songTicks(info->ppqPos, ticksPerBeat);
        state = ((info->flags & kVstTransportPlaying) ? SF_PLAYING : 0) |
                ((info->flags & kVstTransportRecording) ? SF_RECORDING : 0);
    }
    m_Machine.m_Callbacks.noteTransport(position, state);
}

void AMorvane::applyChanges(int offset, CMachineInterface *pMachine)
{
    // A note's or a change's Tick here comes where the audio stands.
    m_Timing.m_MasterInfo.PosInTick = posInTick();
    if (offset == 0)
        applyCarriedEvents();
    bool regularTick = m_Timing.m_TickClock.TickDue();
    // What was handed over comes before the block's first events, in the regular tick when one
    // starts here.
    if (offset == 0 && regularTick)
        takeHandedOverValues();
    else if (offset == 0)
        applyPendingChanges(pMachine);
    if (!regularTick)
    {
        applyEventsAt(offset, pMachine);
        return;
    }
    m_Timing.m_bDeferTicks = true;
    while (m_Events.m_BlockEvents.DueAt(offset))
        handleMidiBytes(m_Events.m_BlockEvents.Take().midiData);
    m_Timing.m_bDeferTicks = false;
    applyPendingChanges(pMachine, true);
    m_Timing.m_TickClock.Ticked();
}
