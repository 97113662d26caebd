// The audio side of the reload protocol. A load clears m_bLoaded and sets m_bDisabled, then
// waits until no user is inside the machine before it releases the library; a user announces
// itself before it looks at the flags. Two atomic operations, no lock.
#pragma once

#include "AMorvane.h"

class CMachineUse
{
public:
    explicit CMachineUse(AMorvane &adapter) : m_users(adapter.m_nMachineUsers)
    {
        m_users.fetch_add(1);
        m_bPresent = adapter.m_bLoaded;
        m_bRunning = adapter.isRunning();
    }
    ~CMachineUse() { m_users.fetch_sub(1); }
    CMachineUse(const CMachineUse &) = delete;
    CMachineUse &operator=(const CMachineUse &) = delete;

    // The machine may run (loaded, not disabled).
    bool running() const { return m_bRunning; }
    // The machine's parameters and MIDI may be used (loaded, perhaps disabled).
    bool present() const { return m_bPresent; }

private:
    std::atomic<int> &m_users;
    bool m_bPresent;
    bool m_bRunning;
};
