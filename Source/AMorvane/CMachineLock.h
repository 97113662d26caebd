// A machine's code is not thread-safe: one thread at a time may be inside it. The audio thread
// holds this lock around its Tick and Work; the machine's own Lock and Unlock take it, and so
// does the plug-in around what the user interface calls. Recursive, on any thread.
#pragma once

#include "ThreadId.h"

#include <windows.h>

#include <atomic>

class CMachineLock
{
public:
    // Any thread, the audio thread included: never waits, never calls the system.
    bool tryLock();
    // Not on the audio thread: waits at most timeoutMs for the holder to let go.
    bool lock(DWORD timeoutMs);
    // A thread that does not hold the lock (its lock timed out) releases nothing.
    void unlock();
    bool isHeldHere() const { return m_nOwner.load() == currentThreadId(); }

private:
    std::atomic<DWORD> m_nOwner{0};
    int m_nDepth = 0;  // touched only by the owner
};

// Holds the lock for a scope, if it could be taken in time.
class CMachineLockHold
{
public:
    CMachineLockHold(CMachineLock &lock, DWORD timeoutMs) : m_lock(lock), m_bHeld(lock.lock(timeoutMs)) {}
    ~CMachineLockHold()
    {
        if (m_bHeld)
            m_lock.unlock();
    }
    CMachineLockHold(const CMachineLockHold &) = delete;
    CMachineLockHold &operator=(const CMachineLockHold &) = delete;
    bool held() const { return m_bHeld; }

private:
    CMachineLock &m_lock;
    bool m_bHeld;
};
