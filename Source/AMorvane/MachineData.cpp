// The machine's own data in the chunk: what its Save writes (tables, patterns, samples) and the
// voices setting, in a tagged area behind the mapping area; user-interface thread. Readers of
// the six areas stop before it, so older chunks simply lack it, and it is checked as strictly.
#include "AMorvane.h"
#include "CAdapterDataStreams.h"
#include "StateBlock.h"

#include <cstring>

namespace
{
const char kCutOffMessage[] = "The machine saved more of its own data than the project keeps (16 MiB): only the "
                              "first 16 MiB are saved, and the machine may miss the rest when the project is reopened.";
const char kBusyMessage[] = "The machine was busy for too long to save its own data: the project was saved without "
                            "it. Save the project again before closing it.";
} // namespace

// Returns the chunk's whole size, or 0 when there was no memory for it. The machine saves under
// its lock: its Save reads what its Work and Tick change, and the host may be processing.
int32_t AMorvane::appendMachineData(int32_t start)
{
    const int32_t dataStart = start + (int32_t)sizeof(StateDataArea);
    CAdapterDataOutput output(m_pBlock, m_nBlockCapacity, dataStart);
    {
        CMachineLockHold hold(m_MachineLock, kMachineLeaveTimeoutMs);
        // A Save that faulted wrote what cannot be trusted: none of it is kept.
        if (hold.held() && !callMachine("Save", [&] { m_pInterface->Save(&output); }))
            output.discard();
        else if (!hold.held())
            reportMessage(kBusyMessage);
    }
    if (output.wasCutOff() && !m_bDataCutOffReported)
    {
        m_bDataCutOffReported = true;
        reportMessage(kCutOffMessage);
    }
    if (!m_pBlock || m_nBlockCapacity < dataStart + output.written())
        return 0;
    StateDataArea area = {kStateDataTag, kStateDataVersion, kStateDataFieldBytes + output.written(), m_nVoices,
                          output.written()};
    std::memcpy(m_pBlock + start, &area, sizeof(area));
    return dataStart + output.written();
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
    m_PendingRestore.nVoices = area.nVoices;
    m_PendingRestore.pMachineData = chunk + dataOffset;
    m_PendingRestore.nMachineDataSize = area.nDataSize;
}

// A restore hands the machine what it saved; a machine that saved nothing, a chunk without the
// area and a new machine get no stream, as Buzz gives a new machine none.
void AMorvane::initMachine(bool restoring)
{
    m_nRestoredDataOverRead = 0;
    const PendingRestore &saved = m_PendingRestore;
    if (!restoring || !saved.pMachineData || saved.nMachineDataSize <= 0)
    {
        callMachine("Init", [this] { m_pInterface->Init(nullptr); });
        return;
    }
    CAdapterDataInput input(saved.pMachineData, saved.nMachineDataSize);
    callMachine("Init", [&] { m_pInterface->Init(&input); });
    m_nRestoredDataOverRead = input.overRead();
    m_PendingRestore.pMachineData = nullptr;
    m_PendingRestore.nMachineDataSize = 0;
}
