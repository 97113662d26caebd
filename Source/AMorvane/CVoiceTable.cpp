/*
 * Linear scans choose a track at note-on and find it again at note-off; both stamp it from one
 * counter, so the stamps order tracks by their last change.
 */
#include "CVoiceTable.h"

void CVoiceTable::Reset(int voices)
{
    m_nVoices = voices < 1 ? 1 : voices > kMostVoices ? kMostVoices : voices;
    for (Voice &voice : m_Voices)
        voice = Voice();
    m_nClock = 0;
}

// Free tracks come first, each group oldest first; the clock's differences stay right as it
// wraps.
int CVoiceTable::NoteOn(int note)
{
    int chosen = 0;
    for (int i = 1; i < m_nVoices; ++i)
    {
        const Voice &best = m_Voices[chosen], &voice = m_Voices[i];
        if (voice.bSounding != best.bSounding)
        {
            if (!voice.bSounding)
                chosen = i;
        }
        else if ((int32_t)(voice.nSince - best.nSince) < 0)
            chosen = i;
    }
    // Stamps start at 1, so tracks unused since Reset, still at 0, go first, lowest index first.
    m_Voices[chosen] = {note, true, ++m_nClock};
    return chosen;
}

int CVoiceTable::NoteOff(int note)
{
    for (int i = 0; i < m_nVoices; ++i)
    {
        Voice &voice = m_Voices[i];
        // With a note held on two tracks, one call frees only the lower-numbered.
        if (voice.bSounding && voice.nNote == note)
        {
            voice.bSounding = false;
            voice.nSince = ++m_nClock;
            return i;
        }
    }
    return -1;
}
