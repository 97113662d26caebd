// The shared log of the probe machines, read from ProbeLog.dll beside the tests.
#pragma once

#include "../fixtures/probe/ProbeShared.h"

#include <windows.h>

#include <vector>

// A DLL export as the function type it has.
template <typename Proc>
Proc exportOf(HMODULE module, const char *name)
{
    return reinterpret_cast<Proc>(reinterpret_cast<void *>(GetProcAddress(module, name)));
}

class ProbeLog
{
public:
    ProbeLog();
    void clear() const;
    std::vector<probe::Event> events() const;
    std::vector<int> methods(int machine) const;  // in order, of one probe
    int count(int machine, int method) const;
    const probe::Event *last(int machine, int method) const;

private:
    HMODULE m_hLog;
};
