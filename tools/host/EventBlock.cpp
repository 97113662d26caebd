/*
 * Packs host events into one VstEvents block and reads such a block back. assign counts both kinds
 * of event, sizes the storage once, then fills a record per event and puts its address in the slot
 * of the same index, so short and sysex messages keep their given order. Slots point at records
 * and sysex records point into m_dumps, so these vectors must not be resized once filling starts.
 */
#include "EventBlock.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace
{
// The header's size counted in pointers, so that m_slots[kHeaderSlots + i] lies where events[i] of
// the block does; a 16-byte header with 8-byte pointers would take 2 slots.
constexpr size_t kHeaderSlots = offsetof(VstEvents, events) / sizeof(VstEvent *);
static_assert(offsetof(VstEvents, events) == kHeaderSlots * sizeof(VstEvent *),
              "the event pointers follow the header with no gap");
} // namespace

VstInt32 deltaFramesIn(int64_t frame, int64_t blockStart)
{
    // Subtracted in 64 bits and narrowed only after both limits are checked: with blockStart 512,
    // frame 1000 gives 488 and frame 500 gives 0.
    int64_t delta = frame - blockStart;
    if (delta < 0)
        return 0;
    return delta > INT32_MAX ? INT32_MAX : (VstInt32)delta;
}

void CEventBlock::assign(const HostEvent *events, size_t count, int64_t blockStart)
{
    size_t midiCount = 0, dumpBytes = 0;
    for (size_t i = 0; i < count; ++i)
    {
        midiCount += events[i].isSysex ? 0 : 1;
        dumpBytes += events[i].isSysex ? events[i].bytes.size() : 0;
    }
    m_count = count;
    m_midi.assign(midiCount, VstMidiEvent());
    m_sysex.assign(count - midiCount, VstMidiSysexEvent());
    m_dumps.assign(dumpBytes, 0);
    m_slots.assign(kHeaderSlots + count, nullptr);

    VstEvents header = {};
    header.numEvents = (VstInt32)count;
    // Copies only the bytes before the pointer array; a whole VstEvents, with its two declared
    // pointers, would overrun m_slots when count is below two.
    std::memcpy(m_slots.data(), &header, offsetof(VstEvents, events));

    size_t midiNext = 0, sysexNext = 0, dumpNext = 0;
    for (size_t i = 0; i < count; ++i)
    {
        const HostEvent &event = events[i];
        VstInt32 delta = deltaFramesIn(event.frame, blockStart);
        if (event.isSysex)
        {
            VstMidiSysexEvent &record = m_sysex[sysexNext++];
            fillSysex(record, dumpNext, event, delta);
            dumpNext += event.bytes.size();
            m_slots[kHeaderSlots + i] = reinterpret_cast<VstEvent *>(&record);
        }
        else
        {
            VstMidiEvent &record = m_midi[midiNext++];
            fillMidi(record, event, delta);
            m_slots[kHeaderSlots + i] = reinterpret_cast<VstEvent *>(&record);
        }
    }
}

void CEventBlock::fillMidi(VstMidiEvent &record, const HostEvent &event, VstInt32 deltaFrames)
{
    record.type = kVstMidiType;
    record.byteSize = sizeof(VstMidiEvent);
    record.deltaFrames = deltaFrames;
    // Bytes past the third are dropped, and a shorter message keeps the zeros that assign put in
    // the record.
    for (size_t i = 0; i < event.bytes.size() && i < 3; ++i)
        record.midiData[i] = (char)event.bytes[i];
    // The mask ignores the channel: 83 3C 40 gives a release velocity of 40 hex, while 90 3C 00
    // gives 0.
    bool isNoteOff = event.bytes.size() == 3 && (event.bytes[0] & 0xF0) == 0x80;
    record.noteOffVelocity = isNoteOff ? (char)event.bytes[2] : 0;
}

void CEventBlock::fillSysex(VstMidiSysexEvent &record, size_t dumpOffset, const HostEvent &event,
                            VstInt32 deltaFrames)
{
    record.type = kVstSysExType;
    record.byteSize = sizeof(VstMidiSysexEvent);
    record.deltaFrames = deltaFrames;
    record.dumpBytes = (VstInt32)event.bytes.size();
    char *dump = m_dumps.data() + dumpOffset;
    if (!event.bytes.empty())
        std::memcpy(dump, event.bytes.data(), event.bytes.size());
    // An empty dump gets null because its offset may be the end of m_dumps or the start of the
    // next event's dump.
    record.sysexDump = event.bytes.empty() ? nullptr : dump;
}

std::vector<SentEvent> readEventBlock(const VstEvents *block)
{
    std::vector<SentEvent> events;
    // Indexing from the array's address reaches the slots beyond the two that VstEvents declares.
    const VstEvent *const *slots = reinterpret_cast<const VstEvent *const *>(
        reinterpret_cast<const char *>(block) + offsetof(VstEvents, events));
    for (VstInt32 i = 0; i < block->numEvents; ++i)
    {
        const VstEvent *event = slots[i];
        SentEvent sent = {event->deltaFrames, event->type == kVstSysExType, {}};
        if (event->type == kVstMidiType)
        {
            const char *data = reinterpret_cast<const VstMidiEvent *>(event)->midiData;
            sent.bytes.assign(data, data + 3);
        }
        else if (sent.isSysex)
        {
            const VstMidiSysexEvent *sysex = reinterpret_cast<const VstMidiSysexEvent *>(event);
            if (sysex->sysexDump && sysex->dumpBytes > 0)
                sent.bytes.assign(sysex->sysexDump, sysex->sysexDump + sysex->dumpBytes);
        }
        events.push_back(std::move(sent));
    }
    return events;
}
