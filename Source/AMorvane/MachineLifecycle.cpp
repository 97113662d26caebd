#include "AMorvane.h"
#include "BuzzPath.h"
#include "Deliverable.h"
#include "MachineCall.h"
#include "MachineFile.h"

#include <cstring>

namespace
{
template <typename Proc>
Proc lookUp(HMODULE module, const char *name)
{
    return reinterpret_cast<Proc>(reinterpret_cast<void *>(GetProcAddress(module, name)));
}
} // namespace

// The audio thread keeps out once m_bDisabled is set; this waits until it has left, which takes
// the rest of one processing call at most. It yields before it sleeps: Sleep(1) can last a whole
// timer period (15.6 ms on Windows), longer than a short block. The wait is kept: it is what a
// reload costs the user-interface thread.
bool AMorvane::waitUntilMachineIsIdle()
{
    LARGE_INTEGER frequency, start, now;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&start);
    const LONGLONG yieldTicks = frequency.QuadPart / 500;  // 2 ms
    const LONGLONG timeoutTicks = frequency.QuadPart * kMachineLeaveTimeoutMs / 1000;
    LONGLONG waited = 0;
    // Seen at 0 once is enough: a user arriving later finds the machine disabled and keeps out.
    bool idle = hasNoMachineUsers();
    while (!idle && waited <= timeoutTicks)
    {
        if (waited < yieldTicks)
            SwitchToThread();
        else
            Sleep(1);
        idle = hasNoMachineUsers();
        QueryPerformanceCounter(&now);
        waited = now.QuadPart - start.QuadPart;
    }
    m_Machine.m_nLastLeaveWaitUs = (uint32_t)(waited * 1000000 / frequency.QuadPart);
    return idle;
}

// The machine object is never destroyed: it goes with its library, which goes last, once no
// user is inside and nothing points into it any more. A processing call still inside the old
// machine after the wait keeps what it uses: the library stays mapped and the MDK helper alive,
// and the new generation stops it before its next slice. A machine that faulted keeps its library
// for the life of the process: freeing it would run its code again.
void AMorvane::releaseMachineLibrary()
{
    m_Machine.m_nMachineGeneration.fetch_add(1);
    m_Machine.m_bInitialised = false;
    m_Machine.m_bDisabled = true;
    m_Machine.m_bLoaded = false;
    const bool idle = waitUntilMachineIsIdle();
    HMODULE library = m_Machine.m_hMachine;
    m_Machine.m_hMachine = nullptr;
    m_Machine.m_pInfo = nullptr;
    m_Machine.m_pInterface = nullptr;
    // The waves the user replaced while this machine ran may still be in its voices until now.
    if (idle)
        m_Machine.m_Callbacks.m_Wavetable.freeRetired();
    if (!idle || isFaulted())
    {
        m_Machine.m_Callbacks.m_pMDK = nullptr;  // left to the call that may still use it
        return;
    }
    m_Machine.m_Callbacks.setReleasing(true);
    FreeLibrary(library);
    m_Machine.m_Callbacks.setReleasing(false);
}

bool AMorvane::failLoad()
{
    m_Machine.m_pInfo = nullptr;
    m_Machine.m_pInterface = nullptr;
    return false;
}

bool AMorvane::bindNewMachine(const char *path)
{
    CreateMachineProc createMachine = lookUp<CreateMachineProc>(m_Machine.m_hMachine, "CreateMachine");
    m_Machine.m_pInterface = nullptr;
    if (!createMachine)
        m_Machine.m_LoadProblem.setNoCreateMachine(path);
    else if (!callMachine("CreateMachine", [&] { m_Machine.m_pInterface = createMachine(); }))
        takeFaultAsLoadProblem();
    else if (!m_Machine.m_pInterface)
        m_Machine.m_LoadProblem.setNullMachine(path);
    if (!m_Machine.m_pInterface)
        return false;
    m_Machine.m_pInterface->pMasterInfo = &m_Timing.m_MasterInfo;
    m_Machine.m_pInterface->pCB = &m_Machine.m_Callbacks;
    // A request of this machine may disable it from its first call on, Init included, and that
    // holds until the next load: the load itself never clears the flag again.
    m_Machine.m_bDisabled = false;
    m_Machine.m_Callbacks.bindMachine(this, m_Machine.m_pInterface);
    m_Parameters.m_nTrackBytes = 0;
    for (int i = m_Machine.m_pInfo->numGlobalParameters; i < getNumMachineParameters(); ++i)
        m_Parameters.m_nTrackBytes += valueSizeOf(parameterAt(i));
    resetHandOver(writeKeyCount());
    m_Parameters.m_Values.Reset(slotCount());
    m_Audio.m_nAudioFindings = m_Audio.m_nAudioFindingsReported = 0;
    m_Audio.m_nAudioFindingsToReport.store(0);
    m_Events.m_nEventsPastHold.store(0);
    m_Events.m_bEventsPastHoldReported = false;
    m_State.m_bDataCutOffReported = false;
    return true;
}

// Whoever asked for the load, the editor rebuilds what it shows of the machine.
bool AMorvane::loadMachine(const char *path, const char *dllName, bool useDefaults)
{
    bool loaded = replaceMachine(path, dllName, useDefaults);
    machineChanged();
    return loaded;
}

bool AMorvane::replaceMachine(const char *path, const char *dllName, bool useDefaults)
{
    m_Machine.m_LoadProblem.clear();
    // A name that does not fit is refused rather than remembered cut short.
    if (!path || !dllName || std::strlen(dllName) >= sizeof(m_Machine.m_szDllName))
        return false;
    // What the project holds from here on is this load's.
    m_State.m_UnloadedChunk.clear();
    if (m_Machine.m_hMachine)
    {
        releaseMachineLibrary();
        resetInputMap();
    }
    // A DLL that is no machine of this plug-in's kind is refused before it is created.
    m_Fault.m_bFaulted = false;
    m_Fault.m_FaultSeen.hMachine = nullptr;
    const bool opened =
        openMachineFile(path, g_szBuzzPath, m_Machine.m_hMachine, m_Machine.m_pInfo, m_Machine.m_LoadProblem);
    if (m_Machine.m_LoadProblem.kind() == MachineProblemKind::Faulted)
        m_Fault.m_bFaulted = true;
    if (!opened || !bindNewMachine(path))
        return failLoad();

    updateTiming();
    // A restored project brings its voices; a machine chosen anew keeps the user's, where it
    // can. Before any value is written: values go to every track the voices use.
    m_Voices.m_nVoices = clampVoices(useDefaults ? m_Voices.m_nVoices : m_State.m_PendingRestore.nVoices);
    m_Voices.m_NoteVoices.RequestClear(m_Voices.m_nVoices);
    if (useDefaults)
        resetToDefaults();
    else
        restoreStateData();
    captureParameterValues();
    if (m_Voices.m_nVoices > 1)
        copyFirstTrackToOthers();
    // Until here the machine has had no call but Init: what asked for it meanwhile (a refresh,
    // the host's texts, automation, notes) found it not initialised and left it alone.
    initMachine(!useDefaults);
    m_Machine.m_bInitialised = true;
    attributesChanged();
    callMachine("SetNumTracks", [this] { m_Machine.m_pInterface->SetNumTracks(trackCount()); });

    cEffect.numParams = getNumMachineParameters();
    ioChanged();
    updateDisplay();
    std::memcpy(m_Machine.m_szDllName, dllName, std::strlen(dllName) + 1);
    tickMachine(m_Machine.m_pInterface);
    if (deliverable::kIsInstrument)
        mapNoteParameter(useDefaults ? 0 : restoredMapEntries());
    m_Machine.m_bLoaded = true;
    return true;
}

void AMorvane::resetToDefaults()
{
    if (!m_Machine.m_pInfo || !m_Machine.m_pInterface)
        return;
    m_Machine.m_bApplyingDefaults = true;
    for (int i = 0; i < m_Machine.m_pInfo->numAttributes; ++i)
        if (attributeAt(i))
            setAttribute(i, attributeAt(i)->DefValue);
    for (int i = 0; i < getNumMachineParameters(); ++i)
        resetParameter(i);
    m_Machine.m_bApplyingDefaults = false;
}

// Under the machine lock: the Attributes dialog runs beside the audio thread. A machine that
// stays busy past the wait is told nothing rather than called beside itself.
void AMorvane::attributesChanged()
{
    if (!isInitialised() || !m_Machine.m_pInterface || !m_Machine.m_pInfo || m_Machine.m_pInfo->numAttributes < 1)
        return;
    CMachineLockHold hold(m_Exclusion.m_MachineLock, kMachineLeaveTimeoutMs);
    if (!hold.held())
        return;
    callMachine("AttributesChanged", [this] { m_Machine.m_pInterface->AttributesChanged(); });
    if (!deliverable::kIsInstrument)
        tickMachine(m_Machine.m_pInterface);
}

bool AMorvane::setAttribute(int index, int value)
{
    return setAttributes(index, &value, 1);
}

// Written under the machine lock, where the machine may be reading its attributes elsewhere; all
// or none of them, then one notification for the lot, as Buzz tells a machine after its
// Attributes dialog. Defaults written during a reset or a load are left for the load's own
// notification, or the machine's next tick.
bool AMorvane::setAttributes(int first, const int *values, int count)
{
    if (!m_Machine.m_pInterface || first < 0 || count < 0 || count > getNumAttributes() - first)
        return false;
    CMachineLockHold hold(m_Exclusion.m_MachineLock, kMachineLeaveTimeoutMs);
    if (!hold.held())
        return false;
    if (m_Machine.m_pInterface->AttrVals)
        for (int i = 0; i < count; ++i)
            m_Machine.m_pInterface->AttrVals[first + i] = values[i];
    if (!m_Machine.m_bApplyingDefaults)
        attributesChanged();
    return true;
}

int AMorvane::getAttribute(int index) const
{
    return (m_Machine.m_pInterface && m_Machine.m_pInterface->AttrVals) ? m_Machine.m_pInterface->AttrVals[index] : 0;
}

// Machines may leave entries of their array null, as they may in the parameters' one.
const CMachineAttribute *AMorvane::attributeAt(int index) const
{
    if (!m_Machine.m_pInfo || !m_Machine.m_pInfo->Attributes || index < 0 || index >= m_Machine.m_pInfo->numAttributes)
        return nullptr;
    return m_Machine.m_pInfo->Attributes[index];
}

const char *AMorvane::getAttributeName(int index) const
{
    return attributeAt(index) ? attributeAt(index)->Name : nullptr;
}

bool AMorvane::getAttributeRange(int index, int &minValue, int &maxValue) const
{
    if (!attributeAt(index))
        return false;
    minValue = attributeAt(index)->MinValue;
    maxValue = attributeAt(index)->MaxValue;
    return true;
}

int AMorvane::getAttributeDefault(int index) const
{
    return attributeAt(index) ? attributeAt(index)->DefValue : 0;
}

void AMorvane::executeCommand(int index)
{
    if (isRunning())
        callMachine("Command", [this, index] { m_Machine.m_pInterface->Command(index); });
}
