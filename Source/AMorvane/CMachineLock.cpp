#include "CMachineLock.h"

bool CMachineLock::tryLock()
{
    DWORD self = currentThreadId();
    if (m_nOwner.load() == self)
    {
        ++m_nDepth;
        return true;
    }
    DWORD expected = 0;
    if (!m_nOwner.compare_exchange_strong(expected, self))
        return false;
    m_nDepth = 1;
    return true;
}

// The audio thread holds the lock for one block at a time: yield first, then sleep.
bool CMachineLock::lock(DWORD timeoutMs)
{
    DWORD start = GetTickCount();
    for (int attempt = 0; !tryLock(); ++attempt)
    {
        if (GetTickCount() - start > timeoutMs)
            return false;
        if (attempt < 100)
            SwitchToThread();
        else
            Sleep(1);
    }
    return true;
}

void CMachineLock::unlock()
{
    if (!isHeldHere() || m_nDepth <= 0)
        return;
    if (--m_nDepth == 0)
        m_nOwner.store(0);
}
