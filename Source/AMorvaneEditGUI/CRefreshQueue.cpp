/*
 * Keeps an atomic flag per row and one for all rows; taking a flag reads and clears it in one
 * step, so a mark made meanwhile is not lost.
 */
#include "CRefreshQueue.h"

CRefreshQueue::CRefreshQueue() : m_hTarget(nullptr), m_nWindowThread(0), m_bAll(false)
{
    for (std::atomic<bool> &row : m_bRows)
        row.store(false);
}

void CRefreshQueue::Attach(HWND hWnd)
{
    // Stored before the window, so a thread that sees the new window also finds its thread id.
    m_nWindowThread.store(hWnd ? GetCurrentThreadId() : 0);
    m_hTarget.store(hWnd);
}

void CRefreshQueue::Mark(int nIndex)
{
    if (!m_hTarget.load() || nIndex < -1 || nIndex >= kRows)
        return;
    if (nIndex == -1)
        m_bAll.store(true);
    else
        m_bRows[nIndex].store(true);
}

bool CRefreshQueue::TakeAll()
{
    return m_bAll.exchange(false);
}

bool CRefreshQueue::Take(int nIndex)
{
    return nIndex >= 0 && nIndex < kRows && m_bRows[nIndex].exchange(false);
}
