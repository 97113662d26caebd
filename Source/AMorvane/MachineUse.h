// The audio side of the reload protocol. A load sets m_bDisabled and then waits until no user
// is inside the machine before it releases the library; a user announces itself before it
// looks at the flags. Two atomic operations, no lock.
#pragma once

#include "AMorvane.h"

class CMachineUse
{
public:
    explicit CMachineUse(AMorvane &adapter) : m_users(adapter.m_nMachineUsers)
    {
        m_users.fetch_add(1);
        m_bRunning = adapter.isRunning();
    }
    ~CMachineUse() { m_users.fetch_sub(1); }
    CMachineUse(const CMachineUse &) = delete;
    CMachineUse &operator=(const CMachineUse &) = delete;

    bool running() const { return m_bRunning; }

private:
    std::atomic<int> &m_users;
    bool m_bRunning;
};
