#include "CAdapterCallbacks.h"

#include "CAdapterMDK.h"
#include "OscillatorTables.h"

#include <cassert>
#include <cstdio>
#include <new>

namespace
{
// A machine asks for the MDK helper with a first argument of -1. -2 asks whether we serve the
// callbacks after position 47; answering none keeps machines that ask below it.
constexpr int kMdkHelperRequest = -1;
// Buzz's answer to GetEnvSize(-x, ...): (kHostCheckBase - x * kHostCheckFactor) & 0x7FFFFFFF,
// in 32-bit wrapping arithmetic.
constexpr uint32_t kHostCheckBase = 0x303B;
constexpr uint32_t kHostCheckFactor = 0x3E39B193;

const char kUnsupportedFormat[] =
    "Quarnel: The Plug-in requested one or more Buzz resources (%s) that are currently unsupported "
    "by this version of the wrapper.  The plug-in has been disabled, but it is possible that your "
    "host may now have already become unstable!!";

const char kMissingFormat[] =
    "Quarnel: The machine asked for a host service this plug-in does not have (position %d%s). The "
    "plug-in has disabled the machine; your host may have become unstable, so save your work and "
    "restart it.";
} // namespace

CAdapterCallbacks::CAdapterCallbacks() : m_pMDK(nullptr), m_pMachine(nullptr), m_pOwner(nullptr), m_pMasterInfo(nullptr),
      m_bReported(false)
{
    for (int waveform = 0; waveform < OSC_TABLE_COUNT; ++waveform)
        m_pOscTables[waveform] = oscillatorTable(waveform);
    ClearAuxBuffer();
}

void CAdapterCallbacks::bindMachine(CCallbackOwner *owner, CMachineInterface *machine)
{
    m_bReported = false;
    m_pOwner = owner;
    m_pMasterInfo = owner ? &owner->masterInfoOfMachine() : nullptr;
    releaseMDK();
    m_pMachine = machine;
    m_nOutputChannels.store(0);
}

void CAdapterCallbacks::releaseMDK()
{
    delete m_pMDK;
    m_pMDK = nullptr;
}

// Any thread the machine runs on; on the audio thread with the editor open the warning box
// waits for the user there.
void CAdapterCallbacks::reportOnce(const char *text)
{
    if (!m_pOwner || m_bReported)
        return;
    m_pOwner->disableCalledMachine();
    m_pOwner->reportFromMachine(text);
    m_bReported = true;
}

void CAdapterCallbacks::reportUnsupported(const char *label)
{
    char text[512];
    std::snprintf(text, sizeof(text), kUnsupportedFormat, label);
    reportOnce(text);
}

int CAdapterCallbacks::reportMissingService(int position, const char *table)
{
    char text[512];
    std::snprintf(text, sizeof(text), kMissingFormat, position, table);
    reportOnce(text);
    return 0;
}

// A wave without a level is never kept, so every wave found has one.
const CWaveInfo *CAdapterCallbacks::GetWave(int i)
{
    const CWave *wave = m_Wavetable.wave(i);
    return wave ? &wave->info() : nullptr;
}

const CWaveLevel *CAdapterCallbacks::GetWaveLevel(int i, int level)
{
    const CWave *wave = m_Wavetable.wave(i);
    return wave ? wave->level(level) : nullptr;
}

void CAdapterCallbacks::MessageBox(const char *txt)
{
    assert(m_pOwner && "m_pOwner");
    if (m_pOwner)
        m_pOwner->reportFromMachine(txt);
}

// A machine that works on the user-interface thread (a command, a window of its own) keeps the
// audio thread out of itself with these, as in Buzz.
void CAdapterCallbacks::Lock()
{
    if (m_pOwner)
        m_pOwner->lockFromMachine();
}

void CAdapterCallbacks::Unlock()
{
    if (m_pOwner)
        m_pOwner->unlockFromMachine();
}

int CAdapterCallbacks::GetWritePos()
{
    reportUnsupported("GetWritePos()");
    return 0;
}

int CAdapterCallbacks::GetPlayPos()
{
    reportUnsupported("GetPlayPos()");
    return 0;
}

void CAdapterCallbacks::ClearAuxBuffer()
{
    for (int i = 0; i < kAuxClearedFloats; ++i)
        m_AuxBuffer[i] = 0.0f;
}

// The user makes the waves here, never a machine: none is free for it, and none is made.
int CAdapterCallbacks::GetFreeWave()
{
    return 0;
}

bool CAdapterCallbacks::AllocateWave(int i, int size, const char *name)
{
    return false;
}

void CAdapterCallbacks::ScheduleEvent(int time, dword data)
{
    reportUnsupported("ScheduleEvent()");
}

void CAdapterCallbacks::MidiOut(int dev, dword data)
{
    reportUnsupported("MidiOut()");
}

// A waveform outside the tables gets the sine rather than memory past them.
const short *CAdapterCallbacks::GetOscillatorTable(int waveform)
{
    if (waveform < 0 || waveform >= OSC_TABLE_COUNT)
        return m_pOscTables[0];
    return m_pOscTables[waveform];
}

// A negative wave is no request for a wave: a well-known reverb checks in Init that it runs in
// Buzz by asking for -x and comparing the answer with Buzz's own, and breaks itself otherwise.
// Our waves keep no envelopes, so every other wave has none.
int CAdapterCallbacks::GetEnvSize(int wave, int env)
{
    if (wave < 0)
    {
        uint32_t x = 0u - (uint32_t)wave;
        return (int)((kHostCheckBase - x * kHostCheckFactor) & 0x7FFFFFFFu);
    }
    return 0;
}

// Our waves keep no envelopes: every one is missing.
bool CAdapterCallbacks::GetEnvPoint(int wave, int env, int i, word &x, word &y, int &flags)
{
    return false;
}

const CWaveLevel *CAdapterCallbacks::GetNearestWaveLevel(int i, int note)
{
    if (i == kMdkHelperRequest)
    {
        if (!m_pMDK)
            m_pMDK = new (std::nothrow) CAdapterMDK(this);
        if (m_pMDK)
            m_pMDK->m_pMachine = m_pMachine;
        return reinterpret_cast<const CWaveLevel *>(static_cast<CMDKImplementation *>(m_pMDK));
    }
    if (i < 0)
        return nullptr;
    const CWave *wave = m_Wavetable.wave(i);
    return wave ? wave->nearestLevel(note) : nullptr;
}

void CAdapterCallbacks::SetNumberOfTracks(int n)
{
    reportUnsupported("SetNumberOfTracks()");
}

CPattern *CAdapterCallbacks::CreatePattern(const char *name, int length)
{
    reportUnsupported("CreatePattern()");
    return nullptr;
}

CPattern *CAdapterCallbacks::GetPattern(int index)
{
    reportUnsupported("GetPattern()");
    return nullptr;
}

const char *CAdapterCallbacks::GetPatternName(CPattern *ppat)
{
    reportUnsupported("GetPatternName()");
    return nullptr;
}

void CAdapterCallbacks::RenamePattern(const char *oldname, const char *newname)
{
    reportUnsupported("RenamePattern()");
}

void CAdapterCallbacks::DeletePattern(CPattern *ppat)
{
    reportUnsupported("DeletePattern()");
}

int CAdapterCallbacks::GetPatternData(CPattern *ppat, int row, int group, int track, int field)
{
    reportUnsupported("GetPatternData()");
    return 0;
}

void CAdapterCallbacks::SetPatternData(CPattern *ppat, int row, int group, int track, int field, int value)
{
    reportUnsupported("SetPatternData()");
}

CSequence *CAdapterCallbacks::CreateSequence()
{
    reportUnsupported("CreateSequence()");
    return nullptr;
}

void CAdapterCallbacks::DeleteSequence(CSequence *pseq)
{
    reportUnsupported("DeleteSequence()");
}

CPattern *CAdapterCallbacks::GetSequenceData(int row)
{
    reportUnsupported("GetSequenceData()");
    return nullptr;
}

void CAdapterCallbacks::SetSequenceData(int row, CPattern *ppat)
{
    reportUnsupported("SetSequenceData()");
}

void CAdapterCallbacks::SetMachineInterfaceEx(CMachineInterfaceEx *pex)
{
    if (m_pMDK)
        m_pMDK->m_pEx = pex;
}

void CAdapterCallbacks::ControlChange__obsolete__(int group, int track, int param, int value)
{
    reportUnsupported("ControlChange__obsolete__()");
}

int CAdapterCallbacks::ADGetnumChannels(bool input)
{
    reportUnsupported("ADGetnumChannels()");
    return 0;
}

void CAdapterCallbacks::ADWrite(int channel, float *psamples, int numsamples)
{
    reportUnsupported("ADWrite()");
}

void CAdapterCallbacks::ADRead(int channel, float *psamples, int numsamples)
{
    reportUnsupported("ADRead()");
}

void CAdapterCallbacks::ControlChange(CMachine *pmac, int group, int track, int param, int value)
{
    reportUnsupported("ControlChange()");
}

CSequence *CAdapterCallbacks::GetPlayingSequence(CMachine *pmac)
{
    reportUnsupported("GetPlayingSequence()");
    return nullptr;
}

void *CAdapterCallbacks::GetPlayingRow(CSequence *pseq, int group, int track)
{
    reportUnsupported("GetPlayingRow()");
    return nullptr;
}

// The host's transport as the last block found it.
int CAdapterCallbacks::GetStateFlags()
{
    return m_nStateFlags.load(std::memory_order_relaxed);
}

// From the next block on, the machine runs through Work (1) or WorkMonoToStereo (2), whatever
// its flags said; a machine may change its mind at any time, on any thread.
void CAdapterCallbacks::SetnumOutputChannels(CMachine *pmac, int n)
{
    if (n == 1 || n == 2)
        m_nOutputChannels.store(n);
    else
        reportUnsupported("SetnumOutputChannels()");
}

void CAdapterCallbacks::SetEventHandler(CMachine *pmac, BEventType et, EventHandlerPtr p, void *param)
{
    reportUnsupported("SetEventHandler()");
}

const char *CAdapterCallbacks::GetWaveName(int i)
{
    const CWave *wave = m_Wavetable.wave(i);
    return wave ? wave->name() : nullptr;
}

void CAdapterCallbacks::SetInternalWaveName(CMachine *pmac, int i, const char *name)
{
    reportUnsupported("SetInternalWaveName()");
}

void CAdapterCallbacks::GetMachineNames(CMachineDataOutput *pout)
{
    reportUnsupported("GetMachineNames()");
}

CMachine *CAdapterCallbacks::GetMachine(const char *name)
{
    reportUnsupported("CMachine()");
    return nullptr;
}

const CMachineInfo *CAdapterCallbacks::GetMachineInfo(CMachine *pmac)
{
    reportUnsupported("CMachineInfo()");
    return nullptr;
}

const char *CAdapterCallbacks::GetMachineName(CMachine *pmac)
{
    reportUnsupported("GetMachineName()");
    return nullptr;
}

bool CAdapterCallbacks::GetInput(int index, float *psamples, int numsamples, bool stereo, float *extrabuffer)
{
    reportUnsupported("GetInput()");
    return false;
}
