#include "CRefreshQueue.h"

CRefreshQueue::CRefreshQueue() : m_hTarget(nullptr), m_nWindowThread(0), m_bPosted(false), m_bAll(false)
{
    for (std::atomic<bool> &row : m_bRows)
        row.store(false);
}

void CRefreshQueue::Attach(HWND hWnd)
{
    m_nWindowThread.store(hWnd ? GetCurrentThreadId() : 0);
    m_hTarget.store(hWnd);
    m_bPosted.store(false);
}

void CRefreshQueue::Mark(int nIndex)
{
    HWND target = m_hTarget.load();
    if (!target || nIndex < -1 || nIndex >= kRows)
        return;
    if (nIndex == -1)
        m_bAll.store(true);
    else
        m_bRows[nIndex].store(true);
    // PostMessage only queues; a window destroyed meanwhile makes it fail, which is harmless.
    if (!m_bPosted.exchange(true) && !PostMessageA(target, kMessage, 0, 0))
        m_bPosted.store(false);
}

// Cleared before the marks are read, so a mark made while they are applied posts again.
void CRefreshQueue::BeginTaking()
{
    m_bPosted.store(false);
}

bool CRefreshQueue::TakeAll()
{
    return m_bAll.exchange(false);
}

bool CRefreshQueue::Take(int nIndex)
{
    return nIndex >= 0 && nIndex < kRows && m_bRows[nIndex].exchange(false);
}
