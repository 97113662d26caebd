// Where each value lives in the machine's blocks. The host sees the global parameters and the
// first track's; with several voices the machine has more tracks, which take what the host
// writes to the first and notes of their own.
#include "AMorvane.h"

int AMorvane::slotCount() const
{
    if (!m_Machine.m_pInfo)
        return 0;
    int tracks = m_Machine.m_pInfo->minTracks > getMaxVoices() ? m_Machine.m_pInfo->minTracks : getMaxVoices();
    return m_Machine.m_pInfo->numGlobalParameters + (tracks > 0 ? tracks : 1) * m_Machine.m_pInfo->numTrackParameters;
}

int AMorvane::writeKeyCount() const
{
    if (!m_Machine.m_pInfo)
        return 0;
    int voices = getMaxVoices();
    return getNumMachineParameters() + (voices > 1 ? voices * m_Machine.m_pInfo->numTrackParameters : 0);
}

int AMorvane::keyForTrack(int index, int track) const
{
    return getNumMachineParameters() + track * m_Machine.m_pInfo->numTrackParameters +
           (index - m_Machine.m_pInfo->numGlobalParameters);
}

uint8_t *AMorvane::slotLocation(int slot, const CMachineParameter *&parameter) const
{
    parameter = nullptr;
    if (!m_Machine.m_pInfo || slot < 0)
        return nullptr;
    int globals = m_Machine.m_pInfo->numGlobalParameters, perTrack = m_Machine.m_pInfo->numTrackParameters;
    if (slot < globals)
    {
        parameter = parameterAt(slot);
        return parameterLocation(slot);
    }
    if (perTrack < 1)
        return nullptr;
    int track = (slot - globals) / perTrack;
    int index = globals + (slot - globals) % perTrack;
    parameter = parameterAt(index);
    uint8_t *first = parameterLocation(index);
    return first ? first + track * m_Parameters.m_nTrackBytes : nullptr;
}

void AMorvane::writeSlotValue(int slot, int value)
{
    const CMachineParameter *parameter;
    uint8_t *location = slotLocation(slot, parameter);
    if (!location)
        return;
    writeSlot(location, parameter, value);
    if (m_Parameters.m_Values.Holds(slot))
        m_Parameters.m_Values.Store(slot, value & (valueSizeOf(parameter) == 2 ? 0xFFFF : 0xFF));
}

// Only where no call can be inside the machine: see deliverValue.
void AMorvane::storeParameterValue(int key, int value)
{
    if (!m_Machine.m_pInfo)
        return;
    int exposed = getNumMachineParameters(), globals = m_Machine.m_pInfo->numGlobalParameters;
    int perTrack = m_Machine.m_pInfo->numTrackParameters;
    if (key >= exposed)
    {
        writeSlotValue(globals + (key - exposed), value);
        return;
    }
    writeSlotValue(key, value);
    // A note is for the track it is written to: the others would play it again.
    const CMachineParameter *parameter = parameterAt(key);
    if (key < globals || m_Voices.m_nVoices < 2 || !parameter || parameter->Type == pt_note)
        return;
    for (int track = 1; track < tracksInUse(); ++track)
        writeSlotValue(key + track * perTrack, value);
}

// Low byte first, the order readParameterValue puts a word together in.
void AMorvane::writeSlot(uint8_t *location, const CMachineParameter *parameter, int value) const
{
    location[0] = (uint8_t)value;
    if (valueSizeOf(parameter) == 2)
        location[1] = (uint8_t)(value >> 8);
}

void AMorvane::copyFirstTrackToOthers()
{
    int globals = m_Machine.m_pInfo->numGlobalParameters, perTrack = m_Machine.m_pInfo->numTrackParameters;
    for (int track = 1; track < tracksInUse(); ++track)
        for (int i = 0; i < perTrack; ++i)
        {
            const CMachineParameter *parameter = parameterAt(globals + i);
            if (!parameter)
                continue;
            int value = parameter->Type == pt_note ? parameter->NoValue : readParameterValue(globals + i);
            writeSlotValue(globals + track * perTrack + i, value);
        }
}
