// The MIDI events of the block the host is about to process, kept until the block's audio
// reaches their frames. Audio thread only: a fixed table, nothing allocated.
#pragma once

#include "AEffect.h"

#include <cstdint>

struct BlockEvent
{
    int32_t nFrame;
    char midiData[4];
};

class CBlockEvents
{
public:
    // A block that brings more is played as it always was: the events past the table take
    // effect at once, before the block's audio; while the machine is busy elsewhere they are
    // dropped, and counted.
    static constexpr int kCapacity = 512;

    CBlockEvents() : m_events(), m_nCount(0), m_nNext(0), m_nCarried(0) {}

    bool Add(const VstMidiEvent *pEvent);
    bool Waiting() const { return m_nNext < m_nCount; }
    // Before a block of `frames`: each offset within the block and never before the offset of
    // the event listed before it, so the events keep their order.
    void Arrange(int frames);
    // The frame the next waiting event applies at, or `frames` when none waits.
    int NextFrame(int frames) const { return Waiting() ? m_events[m_nNext].nFrame : frames; }
    // Whether the next waiting event is for this frame or an earlier one.
    bool DueAt(int offset) const { return Waiting() && m_events[m_nNext].nFrame <= offset; }
    const BlockEvent &Take() { return m_events[m_nNext++]; }
    void Clear();
    // After a block that went by without the machine: what waits moves to the front, for the
    // next block's first frame, ahead of that block's own events and in its order.
    void Carry();
    // Whether the next waiting event is one a block before this one carried.
    bool CarriedWaiting() const { return m_nNext < m_nCarried; }

private:
    BlockEvent m_events[kCapacity];
    int m_nCount;
    int m_nNext;
    int m_nCarried;
};
