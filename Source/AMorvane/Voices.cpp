// A generator with several tracks plays a chord: each note goes to a track of its own. The
// setting says how many tracks notes are spread over.
#include "AMorvane.h"
#include "Deliverable.h"
#include "MachineCall.h"

// Only the instrument plays notes, and only on a note parameter of the tracks.
int AMorvane::getMaxVoices() const
{
    if (!deliverable::kIsInstrument || !m_Machine.m_pInfo || m_Machine.m_pInfo->maxTracks < 2)
        return 1;
    bool trackNote = false;
    for (int i = m_Machine.m_pInfo->numGlobalParameters; i < getNumMachineParameters() && !trackNote; ++i)
        trackNote = parameterAt(i) && parameterAt(i)->Type == pt_note;
    if (!trackNote)
        return 1;
    return m_Machine.m_pInfo->maxTracks < CVoiceTable::kMostVoices ? m_Machine.m_pInfo->maxTracks
                                                                   : CVoiceTable::kMostVoices;
}

int AMorvane::clampVoices(int voices) const
{
    int most = getMaxVoices();
    return voices < 1 ? 1 : voices > most ? most : voices;
}

// One voice leaves the machine with the tracks it starts with, as it always had.
int AMorvane::trackCount() const
{
    int least = m_Machine.m_pInfo ? m_Machine.m_pInfo->minTracks : 0;
    return m_Voices.m_nVoices > 1 && m_Voices.m_nVoices > least ? m_Voices.m_nVoices : least;
}

int AMorvane::tracksOfMachine() const
{
    return trackCount();
}

// The tracks whose slots the plug-in writes: the first always (the host's values go there), and
// never more than the machine says it holds.
int AMorvane::tracksInUse() const
{
    int most = m_Machine.m_pInfo && m_Machine.m_pInfo->maxTracks > 1 ? m_Machine.m_pInfo->maxTracks : 1;
    int used = trackCount();
    return used < 1 ? 1 : used > most ? most : used;
}

// With one voice a note goes to the parameter itself, as it always did; with more, to the
// track the voice table chose.
int AMorvane::voiceKey(int index, int track) const
{
    if (m_Voices.m_NoteVoices.Voices() < 2 || index < m_Machine.m_pInfo->numGlobalParameters)
        return index;
    return keyForTrack(index, track);
}

// User-interface thread. The machine changes its number of tracks under the machine lock, as
// Buzz changes it between ticks.
bool AMorvane::setVoices(int voices)
{
    if (!isRunning())
        return false;
    int wanted = clampVoices(voices);
    if (wanted == m_Voices.m_nVoices)
        return wanted == voices;
    CMachineLockHold hold(m_Exclusion.m_MachineLock, kMachineLeaveTimeoutMs);
    if (!hold.held())
        return false;
    m_Voices.m_nVoices = wanted;
    callMachine("SetNumTracks", [this] { m_Machine.m_pInterface->SetNumTracks(trackCount()); });
    m_Voices.m_NoteVoices.RequestVoices(m_Voices.m_nVoices);
    copyFirstTrackToOthers();
    return wanted == voices;
}
