// The waves are built and replaced here, off the audio thread; the machine's lookups take them
// from the wavetable without a lock. What a replacement retires is freed at the machine's
// release (MachineLifecycle.cpp), when no voice of the machine can play it any more.
#include "AMorvane.h"

bool AMorvane::setWave(int number, const WaveSource &source)
{
    return m_Machine.m_Callbacks.m_Wavetable.setWave(number, source);
}

bool AMorvane::clearWave(int number)
{
    return m_Machine.m_Callbacks.m_Wavetable.clearWave(number);
}

bool AMorvane::getWaveSummary(int number, WaveSummary &summary) const
{
    return m_Machine.m_Callbacks.m_Wavetable.summarise(number, summary);
}
