// Our host as the benchmarks drive it: a plug-in loaded from beside the program, a machine
// loaded into it through a chunk naming the machine's DLL, and the host calls it made counted.
// The 64-bit benchmark drives the 64-bit plug-ins with it too.
#pragma once

#include "MachineChunk.h"
#include "VstHost.h"

#include <string>
#include <vector>

class CBenchHost : public CVstHost
{
public:
    CBenchHost();

    // Loads the plug-in DLL, resumes it at 44100 Hz with this block size, and loads the machine
    // (none when null) from the deliverable's Gear folder with `mapped` mapping entries
    // (channel 0, note 127) and `voices` voices; false when the plug-in or the machine does not
    // load.
    bool start(const char *pluginDll, const char *machineDll, int blockSize, int mapped = 0, int voices = 1);
    // The machine DLL the plug-in loaded, once it is loaded; a 64-bit plug-in's lies in its server.
    HMODULE machineModule() const;

    long hostCalls() const { return m_nHostCalls; }
    void resetHostCalls() { m_nHostCalls = 0; }

protected:
    VstIntPtr answerCallback(VstInt32 opcode, VstInt32 index, VstIntPtr value, void *ptr, float opt) override;

private:
    std::string m_machineDll;
    long m_nHostCalls;
};
