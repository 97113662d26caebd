// MIDI from the host; audio thread. Notes play note parameters, note-ons of mapped notes set
// other parameters from their velocity.
#include "../AMorvane.h"
#include "../MachineUse.h"
#include "../NoteNames.h"

#include <cassert>
#include <cstring>

namespace
{
constexpr int kNoteOffKind = 8;
constexpr int kNoteOnKind = 9;
constexpr int kUnmapped = -1;

bool isMappableType(int type)
{
    return type == pt_switch || type == pt_byte || type == pt_word;
}
} // namespace

// Under the machine lock, tried, when the machine runs: notes then tick it at once, with what
// was handed over before them. Without the lock every value is handed over to the next block.
// On the thread that processes, the events wait in the block table for the frames they are
// for (processMachine applies them there); elsewhere, and past the table, they apply at once.
// Past the table while the lock is held elsewhere an event would jump the queue of those
// waiting: it is dropped and counted, for the user to hear of.
VstInt32 AMorvane::processEvents(VstEvents *events)
{
    markAudioThread();
    CMachineUse use(*this, m_Machine.m_nEventUsers);
    if (!use.present() || !events)
        return 0;
    bool keep = use.running() && isProcessingThread();
    bool tried = false, locked = false;
    for (VstInt32 i = 0; i < events->numEvents; ++i)
    {
        VstEvent *pEvent = events->events[i];
        assert(pEvent && "pEvent");
        if (!pEvent || pEvent->type != kVstMidiType)
            continue;
        const VstMidiEvent *midi = reinterpret_cast<const VstMidiEvent *>(pEvent);
        if (keep && m_Events.m_BlockEvents.Add(midi))
            continue;
        if (!tried)
        {
            tried = true;
            locked = use.running() && m_Exclusion.m_MachineLock.tryLock();
            if (locked)
                takeHandedOverValues();
        }
        if (keep && !locked)
        {
            m_Events.m_nEventsPastHold.store(m_Events.m_nEventsPastHold.load(std::memory_order_relaxed) + 1,
                                             std::memory_order_relaxed);
            continue;
        }
        handleMidiEvent(midi);
    }
    if (locked)
        m_Exclusion.m_MachineLock.unlock();
    return 0;
}

void AMorvane::handleMidiEvent(const VstMidiEvent *event)
{
    handleMidiBytes(event->midiData);
}

void AMorvane::handleMidiBytes(const char midiData[4])
{
    int channel = midiData[0] & 0x0F;
    int kind = (midiData[0] >> 4) & 0x0F;
    int data1 = (uint8_t)midiData[1];
    int data2 = (uint8_t)midiData[2];
    int data3 = (uint8_t)midiData[3];
    // Keyboards and hosts send a release as a note-on of velocity 0: it sets no mapped value.
    if (kind == kNoteOnKind && data2 == 0)
        kind = kNoteOffKind;
    int noteIndex = kUnmapped;
    int valueIndex = findMidiTarget(channel, kind, data1, noteIndex);
    if (valueIndex != kUnmapped)
        applyMappedValue(&m_Events.m_InputMap[valueIndex], valueIndex, data2);
    else if (noteIndex != kUnmapped && (kind == kNoteOnKind || kind == kNoteOffKind))
        playNote(parameterNameAt(noteIndex), channel, kind, data1, data2, data3);
}

void AMorvane::applyEventsAt(int offset, CMachineInterface *pMachine)
{
    if (!m_Events.m_BlockEvents.DueAt(offset))
        return;
    while (m_Events.m_BlockEvents.DueAt(offset))
        handleMidiBytes(m_Events.m_BlockEvents.Take().midiData);
    applyPendingChanges(pMachine);
}

// Late already: each one plays at once, in its own tick, after what was handed over meanwhile
// and before the block's own changes.
void AMorvane::applyCarriedEvents()
{
    if (!m_Events.m_BlockEvents.CarriedWaiting())
        return;
    takeHandedOverValues();
    while (m_Events.m_BlockEvents.CarriedWaiting())
        handleMidiBytes(m_Events.m_BlockEvents.Take().midiData);
}

void AMorvane::applyWaitingEventsAtOnce()
{
    while (m_Events.m_BlockEvents.Waiting())
        handleMidiBytes(m_Events.m_BlockEvents.Take().midiData);
    m_Events.m_BlockEvents.Clear();
}

// One pass over the mapped entries: a mapped value anywhere in the table wins over a note
// parameter; among notes, the first one mapped to the event's channel plays. The table is read
// directly, within the machine's parameter count: this runs for every event.
int AMorvane::findMidiTarget(int channel, int kind, int note, int &noteIndex) const
{
    int count = getNumMachineParameters() < kInputMapSize ? getNumMachineParameters() : kInputMapSize;
    const CMachineParameter *const *parameters = m_Machine.m_pInfo ? m_Machine.m_pInfo->Parameters : nullptr;
    for (int j = 0; parameters && j < count; ++j)
    {
        // Unmapped entries and those of other channels can be neither: one compare each.
        const InputMapEntry &entry = m_Events.m_InputMap[j];
        if (entry.nChannel != channel)
            continue;
        bool setsValue = kind == kNoteOnKind && note == entry.nNote;
        if (!setsValue && noteIndex != kUnmapped)
            continue;
        int type = parameters[j] ? (int)parameters[j]->Type : -1;
        if (isMappableType(type))
        {
            if (setsValue)
                return j;
        }
        else if (type == pt_note && noteIndex == kUnmapped)
            noteIndex = j;
    }
    return kUnmapped;
}

void AMorvane::applyMappedValue(const InputMapEntry *pInputMap, int index, int velocity)
{
    assert(pInputMap && "pInputMap");
    float x = (float)velocity;
    if (pInputMap && pInputMap->bScale != 0)
        setParameter(index, x / 127.0f);
    else
        writeParameterValue(index, velocity, true);
}

// Only note-on and note-off play: a controller or a bend on the note's channel would tick the
// machine with the held note still in its slot, and retrigger it. A release ends its own key's
// note only, or gives its track back to a key still held; a key that sounds nowhere (it was
// mapped to a value, or its track was taken over) changes nothing when it is released.
void AMorvane::playNote(const char *name, int channel, int kind, int data1, int data2, int data3)
{
    int index = findParameterIndex(name);
    if (index < 0)
        return;
    bool onTracks = index >= m_Machine.m_pInfo->numGlobalParameters;
    // A key beyond the notes the machine declares plays nothing, and takes no track.
    if (kind != kNoteOffKind && !isGivableNote(parameterAt(index), noteValueFromMidi(data1)))
        return;
    CVoiceTable::Move move = kind == kNoteOffKind ? m_Voices.m_NoteVoices.Release(channel, data1)
                                                  : m_Voices.m_NoteVoices.Press(channel, data1, onTracks);
    if (move.nTrack == CVoiceTable::kNoTrack)
        return;
    bool off = move.nNote == CVoiceTable::kSilence;
    int value = off ? kNoteOff : noteValueFromMidi(move.nNote);
    int key = voiceKey(index, move.nTrack);
    bool locked = m_Exclusion.m_MachineLock.isHeldHere();
    // Written directly, not through the bridge: a note never makes the effect tick twice.
    if (locked)
        storeParameterValue(key, value);
    else
        deliverValue(key, value, true);
    if (!off)
        refreshParameterRow(index);
    if (!locked)
        return;
    // At the start of a tick the note goes with that tick.
    if (m_Timing.m_bDeferTicks)
    {
        m_Exclusion.m_bTickPending = true;
        return;
    }
    m_Exclusion.m_bTickPending = false;
    tickWithNoValues(m_Machine.m_pInterface, false);
}

void AMorvane::resetInputMap()
{
    std::memset(m_Events.m_InputMap, 0xFF, sizeof(m_Events.m_InputMap));
}

void AMorvane::mapNoteParameter(int savedEntries)
{
    int index = findParameterIndex("Note");
    if (index >= 0 && index < kInputMapSize && index >= savedEntries)
        m_Events.m_InputMap[index].nChannel = 0;
}
