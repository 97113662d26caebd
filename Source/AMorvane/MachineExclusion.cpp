// Who may be inside the machine when. Buzz calls a machine's Tick and Work from one thread, one
// after the other; a host calls us from two or more. The audio thread runs the machine under the
// machine lock, which it only tries; values and ticks from elsewhere are handed to it while the
// host processes, and applied by their own thread, under the lock, while it does not.
#include "AMorvane.h"
#include "Deliverable.h"
#include "MachineUse.h"

#include <cstdio>

namespace
{
// Without a processing call for this long the host counts as idle. Longer than the longest
// block a host asks for (8192 frames at 22,050 Hz take 372 ms).
constexpr DWORD kProcessingGraceMs = 500;
} // namespace

// Counted, so that a machine that dies holding the lock gives it back (releaseMachineLocks).
void AMorvane::lockMachine()
{
    if (lockUnlessAudioThread())
        ++m_Exclusion.m_nMachineLocks;
}

void AMorvane::unlockMachine()
{
    if (m_Exclusion.m_nMachineLocks > 0 && m_Exclusion.m_MachineLock.isHeldHere())
        --m_Exclusion.m_nMachineLocks;
    m_Exclusion.m_MachineLock.unlock();
}

void AMorvane::lockFromMachine()
{
    lockMachine();
}

void AMorvane::unlockFromMachine()
{
    unlockMachine();
}

// The count moved since this thread last looked: a call came, so the host is processing now
// or was until recently; the grace then runs from this look.
bool AMorvane::isHostProcessing()
{
    if (m_Exclusion.m_bSuspended.load())
        return false;
    // The audio thread itself, between blocks: its next block comes. No system call here.
    if (isAudioThread())
        return true;
    uint32_t calls = m_Audio.m_nProcessCalls.load(std::memory_order_relaxed);
    DWORD now = GetTickCount();
    if (calls != m_Exclusion.m_nSeenProcessCalls.load(std::memory_order_relaxed))
    {
        m_Exclusion.m_nSeenProcessCalls.store(calls, std::memory_order_relaxed);
        m_Exclusion.m_nSeenProcessAt.store(now, std::memory_order_relaxed);
        return true;
    }
    return calls != 0 && now - m_Exclusion.m_nSeenProcessAt.load(std::memory_order_relaxed) < kProcessingGraceMs;
}

// Straight into the machine's block where no call can be inside the machine meanwhile: while it
// loads or is disabled, when this thread holds the machine lock, or when the host is idle and
// this thread takes the lock. Handed over to the audio thread otherwise.
void AMorvane::deliverValue(int index, int value, bool tick)
{
    if (!isRunning() || m_Exclusion.m_MachineLock.isHeldHere())
    {
        storeParameterValue(index, value);
        m_Exclusion.m_bTickPending = m_Exclusion.m_bTickPending || tick;
        return;
    }
    if (m_Exclusion.m_PendingValues.fits(index) && isHostProcessing())
    {
        m_Exclusion.m_PendingValues.post(index, value, tick);
        return;
    }
    // Beyond the hand-over table the value waits for the lock even while the host processes;
    // should that time out, it is written as it always was.
    CMachineUse use(*this);
    if (!use.present() || !lockUnlessAudioThread())
    {
        if (m_Exclusion.m_PendingValues.fits(index))
            m_Exclusion.m_PendingValues.post(index, value, tick);
        else
            storeParameterValue(index, value);
        return;
    }
    storeParameterValue(index, value);
    m_Exclusion.m_bTickPending = m_Exclusion.m_bTickPending || tick;
    applyPendingChanges(m_Machine.m_pInterface);
    m_Exclusion.m_MachineLock.unlock();
}

// The audio thread never waits: between blocks (a suspend) it only tries the lock.
bool AMorvane::lockUnlessAudioThread()
{
    return isAudioThread() ? m_Exclusion.m_MachineLock.tryLock()
                           : m_Exclusion.m_MachineLock.lock(kMachineLeaveTimeoutMs);
}

// While the host processes, the audio thread applies what waits before its next work call.
void AMorvane::tickIfHostIdle()
{
    if (isHostProcessing())
        return;
    CMachineUse use(*this);
    if (!use.present() || !lockUnlessAudioThread())
        return;
    applyPendingChanges(m_Machine.m_pInterface);
    m_Exclusion.m_MachineLock.unlock();
}

// User-interface thread, once per loaded machine.
void AMorvane::reportEventsPastHold()
{
    uint32_t count = m_Events.m_nEventsPastHold.load();
    if (count == 0 || m_Events.m_bEventsPastHoldReported)
        return;
    char text[2 * kTextSize];
    std::snprintf(text, sizeof(text),
                  "Quarnel: %u MIDI events for the machine %s were dropped: they came while the machine was busy "
                  "elsewhere (the host saving its state, or the machine's own work), past the %d events the "
                  "plug-in holds back meanwhile.",
                  (unsigned)count, m_Machine.m_szDllName, CBlockEvents::kCapacity);
    m_Events.m_bEventsPastHoldReported = reportMessage(text);
}

void AMorvane::serviceIdleMachine()
{
    tickIfHostIdle();
    reportAudioFindings();
    reportMachineFault();
    reportEventsPastHold();
}

void AMorvane::takeHandedOverValues()
{
    if (m_Exclusion.m_PendingValues.take([this](int index, int value) { storeParameterValue(index, value); }))
        m_Exclusion.m_bTickPending = true;
}

void AMorvane::applyPendingChanges(CMachineInterface *pMachine, bool regularTick)
{
    takeHandedOverValues();
    bool requested = m_Exclusion.m_bTickRequested.load() && m_Exclusion.m_bTickRequested.exchange(false);
    if (!(m_Exclusion.m_bTickPending || requested || regularTick) || !isRunning())
        return;
    m_Exclusion.m_bTickPending = false;
    tickWithNoValues(pMachine, regularTick);
    if (requested)
        clearParametersAfterTick();
}

// User-interface thread, while no machine runs: nothing handed over to the last machine
// reaches the next.
void AMorvane::resetHandOver(int parameterCount)
{
    m_Exclusion.m_PendingValues.reset(parameterCount);
    m_Exclusion.m_bTickPending = false;
    m_Exclusion.m_bTickRequested.store(false);
}

// The host promises no processing call until it resumes: what waits is applied now.
void AMorvane::suspend()
{
    m_Exclusion.m_bSuspended.store(true);
    tickIfHostIdle();
}
