/*
 * Plays the host for one plug-in: start() loads the DLL, obtains the effect, sends the opening
 * opcodes in order and hands over the machine chunk, and unload() undoes this. Calls from the
 * plug-in arrive at the static hostCallback, which finds its object through the effect's user
 * field, or through s_pLoading while the entry function still runs, and passes them to answer(). A
 * start() that fails leaves nothing loaded.
 */
#include "BridgeHost.h"

#include "MachineChunk.h"

#include <cstring>
#include <vector>

namespace
{
typedef AEffect *(VSTCALLBACK *PluginEntry)(audioMasterCallback);

constexpr float kSampleRate = 44100.0f;
constexpr double kTempo = 120.0;
}  // namespace

// The plug-in asks for the host's version before its record exists.
CBridgeHost *CBridgeHost::s_pLoading = nullptr;

CBridgeHost::~CBridgeHost()
{
    unload();
}

bool CBridgeHost::start(const std::string &pluginPath, const char *machineDll, int blockSize)
{
    unload();
    m_nBlockSize = blockSize;
    m_hModule = LoadLibraryA(pluginPath.c_str());
    PluginEntry entry = m_hModule ? (PluginEntry)(void *)GetProcAddress(m_hModule, "VSTPluginMain") : nullptr;
    if (!entry)
    {
        unload();
        return false;
    }
    s_pLoading = this;
    m_pEffect = entry(hostCallback);
    s_pLoading = nullptr;
    if (!m_pEffect || m_pEffect->magic != kEffectMagic)
    {
        // Forgotten before unload(), which would otherwise send effClose through a record whose
        // magic is wrong.
        m_pEffect = nullptr;
        unload();
        return false;
    }
    m_pEffect->user = this;
    dispatch(effOpen);
    dispatch(effSetSampleRate, 0, 0, nullptr, kSampleRate);
    dispatch(effSetBlockSize, 0, blockSize);
    dispatch(effMainsChanged, 0, 1);
    std::vector<unsigned char> chunk = machineChunk(machineDll, 0);
    dispatch(effSetChunk, 0, (VstIntPtr)chunk.size(), chunk.data());
    // A loaded machine gives the plug-in its parameters; every bench machine has some.
    if (m_pEffect->numParams < 1)
    {
        unload();
        return false;
    }
    return true;
}

void CBridgeHost::unload()
{
    if (m_pEffect)
    {
        // effClose runs code inside the DLL, so it must come before FreeLibrary. Both pointers are
        // nulled, which makes a second call, such as the destructor's, do nothing.
        dispatch(effClose);
        m_pEffect = nullptr;
    }
    if (m_hModule)
    {
        FreeLibrary(m_hModule);
        m_hModule = nullptr;
    }
}

VstIntPtr CBridgeHost::dispatch(VstInt32 opcode, VstInt32 index, VstIntPtr value, void *ptr, float opt)
{
    return m_pEffect ? m_pEffect->dispatcher(m_pEffect, opcode, index, value, ptr, opt) : 0;
}

VstIntPtr VSTCALLBACK CBridgeHost::hostCallback(AEffect *effect, VstInt32 opcode, VstInt32 index, VstIntPtr value,
                                                 void *ptr, float opt)
{
    CBridgeHost *host = effect && effect->user ? static_cast<CBridgeHost *>(effect->user) : s_pLoading;
    if (!host)
        return opcode == audioMasterVersion ? 2400 : 0;
    // Calls made while loading count too, so a measurement of steady blocks has to begin with
    // resetHostCalls().
    ++host->m_nHostCalls;
    return host->answer(opcode, ptr);
}

VstIntPtr CBridgeHost::answer(VstInt32 opcode, void *ptr)
{
    switch (opcode)
    {
    case audioMasterVersion:
        return 2400;
    case audioMasterGetTime:
        // Stopped at the start, as our host answers when it does not play.
        m_time.sampleRate = kSampleRate;
        m_time.tempo = kTempo;
        // Samples to seconds to beats: 44100 samples at tempo 120 would give 2. Nothing here
        // advances samplePos.
        m_time.ppqPos = m_time.samplePos / kSampleRate * kTempo / 60.0;
        m_time.timeSigNumerator = 4;
        m_time.timeSigDenominator = 4;
        m_time.flags = kVstTempoValid | kVstTimeSigValid | kVstPpqPosValid;
        // The plug-in gets a pointer into this object, which each later request fills again.
        return (VstIntPtr)&m_time;
    case audioMasterGetSampleRate:
        return (VstIntPtr)kSampleRate;
    case audioMasterGetBlockSize:
        return m_nBlockSize;
    case audioMasterWantMidi:
    case audioMasterIOChanged:
    case audioMasterSizeWindow:
    case audioMasterGetLanguage:
        return 1;
    case audioMasterGetVendorString:
    case audioMasterGetProductString:
        if (ptr)
            std::strcpy(static_cast<char *>(ptr), "Quarnel bench host");
        return ptr ? 1 : 0;
    }
    // The vendor's ticks per beat among them: none, as our host's default.
    return 0;
}
