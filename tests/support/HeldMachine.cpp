/*
 * Holds a call inside the machine by two auto-reset events: one reports that the call is inside,
 * the other lets it go again.
 */
#include "HeldMachine.h"

#include "ProbeLog.h"

namespace
{
HMODULE holdModule(const std::string &dllName)
{
    // Takes no reference, so the module must stay loaded by other means.
    return GetModuleHandleA(dllName.c_str());
}
} // namespace

CHeldMachine::CHeldMachine(const std::string &dllName, const std::function<void()> &call)
    : m_hInside(CreateEventA(nullptr, FALSE, FALSE, nullptr)), m_hRelease(CreateEventA(nullptr, FALSE, FALSE, nullptr))
{
    typedef void(__cdecl * ArmProc)(HANDLE inside, HANDLE release);
    HMODULE module = holdModule(dllName);
    ArmProc arm = module ? exportOf<ArmProc>(module, "HoldMachineArm") : nullptr;
    if (!arm || !m_hInside || !m_hRelease)
        return;
    // Armed before the thread starts, or the call could pass through the machine unheld.
    arm(m_hInside, m_hRelease);
    m_Thread = std::thread(call);
    m_bInside = WaitForSingleObject(m_hInside, 5000) == WAIT_OBJECT_0;
}

CHeldMachine::~CHeldMachine()
{
    release();
    CloseHandle(m_hInside);
    CloseHandle(m_hRelease);
}

void CHeldMachine::release()
{
    // Joinable only from a started call to its first release, so the destructor can call this
    // again.
    if (!m_Thread.joinable())
        return;
    SetEvent(m_hRelease);
    m_Thread.join();
}

int heldMachineAttributesChanged(const std::string &dllName)
{
    typedef int32_t(__cdecl * CountProc)();
    HMODULE module = holdModule(dllName);
    return module ? exportOf<CountProc>(module, "HoldMachineAttributesChanged")() : -1;
}
