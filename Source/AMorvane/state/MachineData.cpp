// The machine's own data in the chunk: what its Save writes (tables, patterns, samples) and the
// voices setting, in a tagged area behind the mapping area; user-interface thread. Readers of
// the six areas stop before it, so older chunks simply lack it, and it is checked as strictly.
#include "../AMorvane.h"
#include "../MachineCall.h"
#include "../machine/CAdapterDataStreams.h"
#include "StateBlock.h"

#include <cstring>

namespace
{
const char kCutOffMessage[] = "The machine saved more of its own data than the project keeps (16 MiB): only the "
                              "first 16 MiB are saved, and the machine may miss the rest when the project is reopened.";
const char kBusyMessage[] = "The machine was busy for too long to save its own data: the project was saved with "
                            "what it saved last. Save the project again before closing it.";
} // namespace

// Returns the chunk's whole size, or 0 when there was no memory for it. The machine saves under
// its lock: its Save reads what its Work and Tick change, and the host may be processing. A
// machine that is not running is not called: the chunk keeps what it last saved.
int32_t AMorvane::appendMachineData(int32_t start)
{
    const int32_t dataStart = start + (int32_t)sizeof(StateDataArea);
    CAdapterDataOutput output(m_State.m_pBlock, m_State.m_nBlockCapacity, dataStart);
    if ((!isRunning() || !saveMachineData(output, dataStart)) && !m_State.m_SavedMachineData.empty())
        output.Write(const_cast<uint8_t *>(m_State.m_SavedMachineData.data()), m_State.m_SavedMachineData.size());
    if (output.wasCutOff() && !m_State.m_bDataCutOffReported)
    {
        m_State.m_bDataCutOffReported = true;
        reportMessage(kCutOffMessage);
    }
    if (!m_State.m_pBlock || m_State.m_nBlockCapacity < dataStart + output.written())
        return 0;
    StateDataArea area = {kStateDataTag, kStateDataVersion, kStateDataFieldBytes + output.written(), m_Voices.m_nVoices,
                          output.written()};
    std::memcpy(m_State.m_pBlock + start, &area, sizeof(area));
    return dataStart + output.written();
}

// What the machine wrote is kept for the chunks it may no longer be asked for. False when it
// wrote nothing to keep: it stayed busy, or its Save faulted (what that wrote cannot be trusted).
bool AMorvane::saveMachineData(CAdapterDataOutput &output, int32_t dataStart)
{
    CMachineLockHold hold(m_Exclusion.m_MachineLock, kMachineLeaveTimeoutMs);
    if (!hold.held())
    {
        reportMessage(kBusyMessage);
        return false;
    }
    if (!callMachine("Save", [&] { m_Machine.m_pInterface->Save(&output); }))
    {
        output.discard();
        return false;
    }
    if (m_State.m_pBlock && m_State.m_nBlockCapacity >= dataStart + output.written())
        m_State.m_SavedMachineData.keep(m_State.m_pBlock + dataStart, output.written());
    return true;
}

// The area counts only when all of it lies inside the chunk and its words agree with each other;
// otherwise the chunk is read as one without it.
void AMorvane::takeMachineData(const uint8_t *chunk, int32_t byteSize, int64_t offset)
{
    if (offset < 0 || offset + (int64_t)sizeof(StateDataArea) > byteSize)
        return;
    StateDataArea area;
    std::memcpy(&area, chunk + offset, sizeof(area));
    if (area.nTag != kStateDataTag || area.nVersion != kStateDataVersion || area.nDataSize < 0 ||
        (int64_t)area.nSize != (int64_t)kStateDataFieldBytes + area.nDataSize)
        return;
    int64_t dataOffset = offset + (int64_t)sizeof(StateDataArea);
    if (dataOffset + area.nDataSize > byteSize)
        return;
    m_State.m_PendingRestore.nVoices = area.nVoices;
    m_State.m_PendingRestore.pMachineData = chunk + dataOffset;
    m_State.m_PendingRestore.nMachineDataSize = area.nDataSize;
}

// A restore hands the machine what it saved; a machine that saved nothing, a chunk without the
// area and a new machine get no stream, as Buzz gives a new machine none.
void AMorvane::initMachine(bool restoring)
{
    m_State.m_nRestoredDataOverRead = 0;
    const PendingRestore &saved = m_State.m_PendingRestore;
    bool hasData = restoring && saved.pMachineData && saved.nMachineDataSize > 0;
    // Until the machine saves for itself, its project keeps what it was restored from.
    m_State.m_SavedMachineData.keep(hasData ? saved.pMachineData : nullptr, hasData ? saved.nMachineDataSize : 0);
    if (!hasData)
    {
        callMachine("Init", [this] { m_Machine.m_pInterface->Init(nullptr); });
        return;
    }
    CAdapterDataInput input(saved.pMachineData, saved.nMachineDataSize);
    callMachine("Init", [&] { m_Machine.m_pInterface->Init(&input); });
    m_State.m_nRestoredDataOverRead = input.overRead();
    m_State.m_PendingRestore.pMachineData = nullptr;
    m_State.m_PendingRestore.nMachineDataSize = 0;
}
