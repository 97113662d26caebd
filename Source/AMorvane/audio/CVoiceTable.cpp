/*
 * Spreads held keys over tracks with two linked records: m_Keys lists held keys in order of
 * pressing, and m_Voices says for each track whether it sounds and since when. Press and Release
 * change both together, so that no track belongs to two keys. With two voices, keys 60, 62 and 64
 * play on tracks 0, 1 and 0; 60 then waits, and releasing 64 returns track 0 to it.
 */
#include "CVoiceTable.h"

namespace
{
int clampVoices(int voices)
{
    return voices < 1 ? 1 : voices > CVoiceTable::kMostVoices ? CVoiceTable::kMostVoices : voices;
}
} // namespace

void CVoiceTable::Clear()
{
    for (Voice &voice : m_Voices)
        voice = Voice();
    m_nKeys = 0;
    m_nClock = 0;
}

void CVoiceTable::Limit(int voices)
{
    int most = clampVoices(voices), kept = 0;
    // Waiting keys stay, since kNoTrack is -1 and so below most.
    for (int i = 0; i < m_nKeys; ++i)
        if (m_Keys[i].nTrack < most)
            m_Keys[kept++] = m_Keys[i];
    m_nKeys = kept;
    for (int track = most; track < kMostVoices; ++track)
        m_Voices[track] = Voice();
}

// A key pressed again while it sounds plays again where it is.
CVoiceTable::Move CVoiceTable::Press(int note, int voices)
{
    int most = clampVoices(voices);
    int held = findKey(note);
    if (held >= 0)
    {
        // Adding the key again at the end makes it the latest pressed; a waiting key falls through
        // and is placed like a new one.
        int track = m_Keys[held].nTrack;
        forgetKey(held);
        if (track != kNoTrack && track < most)
        {
            m_Keys[m_nKeys++] = {note, track};
            m_Voices[track].nSince = ++m_nClock;
            return {track, note};
        }
        if (track != kNoTrack)
            m_Voices[track].bSounding = false;
    }
    int track = chooseTrack(most);
    takeTrackFromItsKey(track);
    if (m_nKeys == kMostHeldKeys)
        forgetLongestWaiting();
    m_Keys[m_nKeys++] = {note, track};
    m_Voices[track] = {true, ++m_nClock};
    return {track, note};
}

CVoiceTable::Move CVoiceTable::Release(int note)
{
    int held = findKey(note);
    if (held < 0)
        return {kNoTrack, kSilence};
    int track = m_Keys[held].nTrack;
    forgetKey(held);
    if (track == kNoTrack)
        return {kNoTrack, kSilence};
    // Searching from the end finds the waiting key pressed last.
    int waiting = m_nKeys - 1;
    while (waiting >= 0 && m_Keys[waiting].nTrack != kNoTrack)
        --waiting;
    // Either way the track gets the newest stamp, so among free tracks it is chosen last.
    m_Voices[track] = {waiting >= 0, ++m_nClock};
    if (waiting < 0)
        return {track, kSilence};
    m_Keys[waiting].nTrack = track;
    return {track, m_Keys[waiting].nNote};
}

int CVoiceTable::findKey(int note) const
{
    for (int i = 0; i < m_nKeys; ++i)
        if (m_Keys[i].nNote == note)
            return i;
    return -1;
}

// At most kMostVoices keys sound: a full list always holds one that waits.
void CVoiceTable::forgetLongestWaiting()
{
    for (int i = 0; i < m_nKeys; ++i)
        if (m_Keys[i].nTrack == kNoTrack)
        {
            forgetKey(i);
            return;
        }
}

void CVoiceTable::forgetKey(int position)
{
    for (int i = position + 1; i < m_nKeys; ++i)
        m_Keys[i - 1] = m_Keys[i];
    --m_nKeys;
}

// Free tracks come first, each group oldest first; the clock's differences stay right as it
// wraps.
int CVoiceTable::chooseTrack(int voices) const
{
    int chosen = 0;
    for (int i = 1; i < voices; ++i)
    {
        // A stamp of 1 after 0xFFFFFFFF differs by 2, so it still counts as newer.
        const Voice &best = m_Voices[chosen], &voice = m_Voices[i];
        if (voice.bSounding != best.bSounding)
        {
            if (!voice.bSounding)
                chosen = i;
        }
        else if ((int32_t)(voice.nSince - best.nSince) < 0)
            chosen = i;
    }
    return chosen;
}

void CVoiceTable::takeTrackFromItsKey(int track)
{
    // The key stays in the list, so a later Release can bring it back.
    for (int i = 0; i < m_nKeys; ++i)
        if (m_Keys[i].nTrack == track)
            m_Keys[i].nTrack = kNoTrack;
}
