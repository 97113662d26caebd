#include "AMorvane.h"

#include "BoundedText.h"
#include "CBuzzDsplib.h"
#include "Deliverable.h"
#include "MachineUse.h"
#include "VendorRequests.h"

#include <cstdlib>
#include <cstring>

namespace
{
// Hosts hand over program-name buffers of 24 characters and a terminator.
constexpr unsigned kProgramNameBytes = kVstMaxProgNameLen + 1;
constexpr unsigned kVstNameBytes = 25;
constexpr const char *kNoProgramName = "(None)";

// The first 16-byte boundary in storage that has 3 floats to spare.
float *alignedFloats(float *storage)
{
    return reinterpret_cast<float *>((reinterpret_cast<uintptr_t>(storage) + 15) & ~(uintptr_t)15);
}
} // namespace

AMorvane::AMorvane(audioMasterCallback audioMaster) : AudioEffectX(audioMaster, 0, 0), m_pEditor(nullptr), m_Message()
{
    setUniqueID(deliverable::kUniqueId);
    isSynth(deliverable::kIsInstrument);
    setNumInputs(2);
    setNumOutputs(2);
    canMono(true);
    canProcessReplacing(!deliverable::kIsInstrument);
    programsAreChunks(true);
    cEffect.version = deliverable::kPluginVersion;
    m_Audio.m_MonoBuffer = alignedFloats(m_Audio.m_MonoStorage);
    m_Audio.m_StereoBuffer = alignedFloats(m_Audio.m_StereoStorage);

    m_Machine.m_Callbacks.ClearAuxBuffer();
    resetInputMap();
    CBuzzDsplib::addUser();
}

AMorvane::~AMorvane()
{
    if (m_Machine.m_hMachine)
    {
        releaseMachineLibrary();
        m_Machine.m_Callbacks.releaseMDK();
    }
    std::free(m_State.m_pBlock);
    CBuzzDsplib::removeUser();
}


int AMorvane::getNumMachineParameters() const
{
    return m_Machine.m_pInfo ? m_Machine.m_pInfo->numGlobalParameters + m_Machine.m_pInfo->numTrackParameters : 0;
}

int AMorvane::getNumAttributes() const
{
    return m_Machine.m_pInfo ? m_Machine.m_pInfo->numAttributes : 0;
}

void AMorvane::getProgramName(char *name)
{
    std::memset(name, 0, kProgramNameBytes);
    copyBoundedText(name, kNoProgramName, kProgramNameBytes);
}

bool AMorvane::getProgramNameIndexed(VstInt32 category, VstInt32 index, char *text)
{
    getProgramName(text);
    return true;
}

void AMorvane::getParameterLabel(VstInt32 index, char *label)
{
    *label = 0;
}

// Hosts hand over name and value buffers of 24 characters and a terminator.
// Asked on any of the host's threads, during a load too: empty while no machine is ready.
void AMorvane::getParameterDisplay(VstInt32 index, char *text)
{
    std::memset(text, 0, kVstNameBytes);
    int value;
    readParameterDisplay(index, value, text, kVstNameBytes);
}

void AMorvane::getParameterName(VstInt32 index, char *text)
{
    std::memset(text, 0, kVstNameBytes);
    getParameterText(index, false, text, kVstNameBytes);
}

void AMorvane::resume()
{
    m_Exclusion.m_bSuspended.store(false);
    if (deliverable::kIsInstrument)
        wantEvents(1);
}

bool AMorvane::getVendorString(char *text)
{
    copyBoundedText(text, deliverable::kVendorString, kVstMaxVendorStrLen);
    return true;
}

bool AMorvane::getEffectName(char *name)
{
    copyBoundedText(name, deliverable::kProductString, kVstMaxEffectNameLen);
    return true;
}

bool AMorvane::getProductString(char *text)
{
    copyBoundedText(text, deliverable::kProductString, kVstMaxProductStrLen);
    return true;
}

VstIntPtr AMorvane::vendorSpecific(VstInt32 lArg1, VstIntPtr lArg2, void *ptrArg, float floatArg)
{
    if (lArg1 == kMachineRunsQuery)
        return isRunning() ? 1 : 0;
    if (lArg1 == kVendorFaultTextRequest)
        return answerFaultText(static_cast<char *>(ptrArg), lArg2);
    if (lArg1 != kTickRequest)
        return 0;
    CMachineUse use(*this);
    if (!use.running())
        return 0;
    // Ticked by the audio thread before its next work call, or here when the host is idle.
    m_Exclusion.m_bTickRequested.store(true);
    tickIfHostIdle();
    return 0;
}
