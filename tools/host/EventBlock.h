// A VstEvents block as a host hands it over: the header, as many event pointers as there are
// events (the record declares room for two), and the event records they point at.
#pragma once

#include "HostEvent.h"
#include "AEffect.h"

#include <vector>

class CEventBlock
{
public:
    // deltaFrames is each event's frame less blockStart. Pointers handed out earlier become
    // invalid: a plug-in may keep them only until the next process call, so call this after it.
    void assign(const HostEvent *events, size_t count, int64_t blockStart);

    VstEvents *events() { return reinterpret_cast<VstEvents *>(m_slots.data()); }
    size_t size() const { return m_count; }

private:
    void fillMidi(VstMidiEvent &record, const HostEvent &event, VstInt32 deltaFrames);
    void fillSysex(VstMidiSysexEvent &record, size_t dumpOffset, const HostEvent &event,
                   VstInt32 deltaFrames);

    size_t m_count = 0;
    // The header shares the storage of the pointer slots that follow it.
    std::vector<VstEvent *> m_slots;
    std::vector<VstMidiEvent> m_midi;
    std::vector<VstMidiSysexEvent> m_sysex;
    std::vector<char> m_dumps;
};

// One event as a block holds it.
struct SentEvent
{
    VstInt32 deltaFrames;
    bool isSysex;
    std::vector<uint8_t> bytes;
};

// What a block holds, read through its pointers as a plug-in reads it: a short message as all
// three bytes of midiData, a record of another type with no bytes.
std::vector<SentEvent> readEventBlock(const VstEvents *block);

// The deltaFrames of an event in a block, kept to 0..INT32_MAX: an event from before the block
// is due at once.
VstInt32 deltaFramesIn(int64_t frame, int64_t blockStart);
