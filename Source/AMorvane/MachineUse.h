// The audio side of the reload protocol. A load clears m_bLoaded and sets m_bDisabled, then
// waits until no user is inside the machine before it releases the library; a user announces
// itself before it looks at the flags. No lock.
//
// Any thread may be a user (setParameter comes from either), so users share a count changed by
// atomic read-modify-writes. The processing calls have a count each instead, which only their
// own caller writes (hosts never run processReplacing, or processEvents, twice at once on one
// instance): entering is one exchange, the barrier that orders the announcement before the
// flags are read; leaving is a plain release store. That is half the locked operations per
// block of a shared count.
#pragma once

#include "AMorvane.h"

class CMachineUse
{
public:
    explicit CMachineUse(AMorvane &adapter) : m_users(adapter.m_Machine.m_nMachineUsers), m_bOwnCount(false)
    {
        m_users.fetch_add(1);
        readFlags(adapter);
    }
    // A processing call, announced in the count that only its own caller writes.
    CMachineUse(AMorvane &adapter, std::atomic<int> &ownCount) : m_users(ownCount), m_bOwnCount(true)
    {
        m_users.exchange(m_users.load(std::memory_order_relaxed) + 1);
        readFlags(adapter);
    }
    ~CMachineUse()
    {
        if (m_bOwnCount)
            m_users.store(m_users.load(std::memory_order_relaxed) - 1, std::memory_order_release);
        else
            m_users.fetch_sub(1);
    }
    CMachineUse(const CMachineUse &) = delete;
    CMachineUse &operator=(const CMachineUse &) = delete;

    // The machine may run (loaded, not disabled).
    bool running() const { return m_bRunning; }
    // The machine's parameters and MIDI may be used (loaded, perhaps disabled).
    bool present() const { return m_bPresent; }
    // The machine may be asked for texts: its Init has returned, and it is not being released.
    bool initialised() const { return m_bInitialised; }

private:
    void readFlags(const AMorvane &adapter)
    {
        m_bPresent = adapter.m_Machine.m_bLoaded;
        m_bRunning = adapter.isRunning();
        m_bInitialised = adapter.isInitialised();
    }

    std::atomic<int> &m_users;
    bool m_bOwnCount;
    bool m_bPresent;
    bool m_bRunning;
    bool m_bInitialised;
};
