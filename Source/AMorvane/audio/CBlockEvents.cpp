/*
 * Keeps a block's MIDI events in arrival order in a fixed array, read from m_nNext and filled at
 * m_nCount.
 */
#include "CBlockEvents.h"

bool CBlockEvents::Add(const VstMidiEvent *pEvent)
{
    if (m_nCount >= kCapacity)
        return false;
    BlockEvent &event = m_events[m_nCount++];
    event.nFrame = pEvent->deltaFrames;
    for (int i = 0; i < 4; ++i)
        event.midiData[i] = pEvent->midiData[i];
    return true;
}

void CBlockEvents::Arrange(int frames)
{
    // With 64 frames, waiting offsets 10, 5 and 90 become 10, 10 and 63.
    int earliest = 0;
    int last = frames > 0 ? frames - 1 : 0;
    for (int i = m_nNext; i < m_nCount; ++i)
    {
        int32_t frame = m_events[i].nFrame;
        frame = frame < earliest ? earliest : frame > last ? last : frame;
        m_events[i].nFrame = frame;
        earliest = frame;
    }
}

void CBlockEvents::Clear()
{
    m_nCount = 0;
    m_nNext = 0;
    m_nCarried = 0;
}

void CBlockEvents::Carry()
{
    int kept = 0;
    for (int i = m_nNext; i < m_nCount; ++i, ++kept)
    {
        // kept never passes i, so copying forward overwrites nothing still to be read.
        m_events[kept] = m_events[i];
        m_events[kept].nFrame = 0;
    }
    m_nCount = m_nCarried = kept;
    m_nNext = 0;
}
