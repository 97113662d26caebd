// The 64-bit benchmark's host: loads a 64-bit plug-in by path, answers its callbacks as our own
// host answers the 32-bit benchmark's plug-ins (the time, the rate, the block size), counts
// them, and loads a machine into the plug-in through a chunk naming the machine's DLL.
#pragma once

#include "AEffect.h"

#include <windows.h>

#include <string>

class CBridgeHost
{
public:
    CBridgeHost() = default;
    ~CBridgeHost();
    CBridgeHost(const CBridgeHost &) = delete;
    CBridgeHost &operator=(const CBridgeHost &) = delete;

    // Loads the plug-in, resumes it at 44100 Hz with this block size, and loads the machine from
    // the deliverable's Gear folder; false when the plug-in or the machine does not load.
    bool start(const std::string &pluginPath, const char *machineDll, int blockSize);
    // effClose, which ends the plug-in's server, then the library.
    void unload();

    AEffect *effect() const { return m_pEffect; }
    HMODULE module() const { return m_hModule; }
    long hostCalls() const { return m_nHostCalls; }
    void resetHostCalls() { m_nHostCalls = 0; }

private:
    static VstIntPtr VSTCALLBACK hostCallback(AEffect *effect, VstInt32 opcode, VstInt32 index, VstIntPtr value,
                                              void *ptr, float opt);
    VstIntPtr answer(VstInt32 opcode, void *ptr);
    VstIntPtr dispatch(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void *ptr = nullptr,
                       float opt = 0.0f);

    static CBridgeHost *s_pLoading;

    HMODULE m_hModule = nullptr;
    AEffect *m_pEffect = nullptr;
    int m_nBlockSize = 512;
    VstTimeInfo m_time = {};
    long m_nHostCalls = 0;
};
