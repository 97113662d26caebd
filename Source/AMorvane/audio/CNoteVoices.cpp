/*
 * Hands each key to its channel's table, after first applying what other threads asked through the
 * two atomics.
 */
#include "CNoteVoices.h"

// The count comes first: an owner that sees the new clear sees its count too.
void CNoteVoices::RequestClear(int voices)
{
    m_nVoicesAsked.store(voices);
    m_nClearsAsked.fetch_add(1);
}

void CNoteVoices::RequestVoices(int voices)
{
    m_nVoicesAsked.store(voices);
}

void CNoteVoices::takeRequests()
{
    // Reading the clears before the voices mirrors the store order in RequestClear; several clears
    // since the last key are made as one.
    uint32_t clears = m_nClearsAsked.load();
    int voices = m_nVoicesAsked.load();
    if (clears != m_nClearsTaken)
    {
        m_nClearsTaken = clears;
        for (CVoiceTable &table : m_Tables)
            table.Clear();
    }
    else if (voices < m_nVoices)
        for (CVoiceTable &table : m_Tables)
            table.Limit(voices);
    m_nVoices = voices;
}

CVoiceTable::Move CNoteVoices::Press(int channel, int note, bool onTracks)
{
    takeRequests();
    // The mask keeps the channel within 0 to 15.
    return m_Tables[channel & (kChannels - 1)].Press(note, onTracks ? m_nVoices : 1);
}

CVoiceTable::Move CNoteVoices::Release(int channel, int note)
{
    takeRequests();
    return m_Tables[channel & (kChannels - 1)].Release(note);
}
