#include "BenchHost.h"

#include "BenchProcess.h"

namespace
{
// A 32-bit plug-in loads its machine into this process; a 64-bit one into its server's.
constexpr bool kMachineInThisProcess = sizeof(void *) == 4;
} // namespace

CBenchHost::CBenchHost() : m_nHostCalls(0) {}

bool CBenchHost::start(const char *pluginDll, const char *machineDll, int blockSize, int mapped, int voices)
{
    settings().blockSize = blockSize;
    if (!load(programFolder() + pluginDll))
        return false;
    resume();
    if (!machineDll)
        return true;
    m_machineDll = machineDll;
    std::vector<unsigned char> chunk = machineChunk(machineDll, mapped, voices);
    dispatch(effSetChunk, 0, (VstIntPtr)chunk.size(), chunk.data());
    // A loaded machine gives the plug-in its parameters; every bench machine has some.
    if ((kMachineInThisProcess && !machineModule()) || effect()->numParams < 1)
    {
        unload();
        return false;
    }
    return true;
}

HMODULE CBenchHost::machineModule() const
{
    return m_machineDll.empty() ? nullptr : GetModuleHandleA(m_machineDll.c_str());
}

VstIntPtr CBenchHost::answerCallback(VstInt32 opcode, VstInt32 index, VstIntPtr value, void *ptr, float opt)
{
    ++m_nHostCalls;
    return CVstHost::answerCallback(opcode, index, value, ptr, opt);
}
