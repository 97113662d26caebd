// What follows a machine's fault: the machine is stopped for good, what it held of ours is
// given back, and the user and the host learn which call faulted where.
#include "AMorvane.h"
#include "BoundedText.h"
#include "FaultText.h"

// On the audio thread nothing here calls the system, but for a stack overflow: that thread's
// stack gets its guard page back, once, off the steady-state path.
void AMorvane::machineFaulted(const char *callName, const MachineFaultRecord &fault)
{
    const bool stoppedBefore = m_Machine.m_bDisabled.exchange(true);
    if (!m_Fault.m_bFaulted.exchange(true))
    {
        m_Fault.m_FaultSeen = {callName, fault, m_Machine.m_hMachine};
        // A machine stopped for a service it asked for was reported then; what it ran into
        // afterwards is kept for the host's question only.
        m_Fault.m_bFaultToReport.store(!stoppedBefore);
    }
    releaseMachineLocks();
    rearmStackGuard(fault.nCode);
    if (!isAudioThread())
        reportMachineFault();
}

// The machine may have taken its lock (its Lock) and died before its Unlock: a host that goes
// on playing, and a load of another machine, would wait for it for ever.
void AMorvane::releaseMachineLocks()
{
    while (m_Exclusion.m_nMachineLocks > 0 && m_Exclusion.m_MachineLock.isHeldHere())
    {
        --m_Exclusion.m_nMachineLocks;
        m_Exclusion.m_MachineLock.unlock();
    }
}

bool AMorvane::describeMachineFault(char *text, int size) const
{
    if (!m_Fault.m_FaultSeen.hMachine || !text || size < 1)
        return false;
    describeFault(text, size, m_Fault.m_FaultSeen.hMachine, m_Fault.m_FaultSeen.szCall, m_Fault.m_FaultSeen.record,
                  g_szFaultStoppedMachine);
    return true;
}

// A machine that faulted before it was created is one that did not load.
void AMorvane::takeFaultAsLoadProblem()
{
    m_Machine.m_pInterface = nullptr;
    char text[CMachineProblem::kTextSize];
    if (describeMachineFault(text, sizeof(text)))
        m_Machine.m_LoadProblem.setFaulted(text);
}

VstIntPtr AMorvane::answerFaultText(char *text, VstIntPtr size)
{
    if (!text || size < 1)
        return 0;
    if (m_Machine.m_LoadProblem.kind() == MachineProblemKind::Faulted)
    {
        copyBoundedText(text, m_Machine.m_LoadProblem.text(), (unsigned)size);
        return 1;
    }
    return describeMachineFault(text, (int)size) ? 1 : 0;
}

// User-interface thread. A text that finds another one waiting is told later.
void AMorvane::reportMachineFault()
{
    if (!m_Fault.m_bFaultToReport.exchange(false))
        return;
    char text[2 * kTextSize];
    if (describeMachineFault(text, sizeof(text)) && !reportMessage(text))
        m_Fault.m_bFaultToReport.store(true);
}
