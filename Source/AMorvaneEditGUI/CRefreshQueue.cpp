#include "CRefreshQueue.h"

CRefreshQueue::CRefreshQueue() : m_hTarget(nullptr), m_nWindowThread(0), m_nGeneration(0), m_bAll(false)
{
    DropAll();
}

void CRefreshQueue::Attach(HWND hWnd)
{
    // Stored before the window, so a thread that sees the new window also finds its thread id.
    m_nWindowThread.store(hWnd ? GetCurrentThreadId() : 0);
    m_hTarget.store(hWnd);
}

void CRefreshQueue::Reset(uint32_t nGeneration)
{
    m_nGeneration.store(nGeneration);
    DropAll();
}

// A mark that passed the generation check as the rows changed machines is dropped by Reset, or
// at the next turn, which finds the rows showing another machine than the adapter's.
void CRefreshQueue::Mark(int nIndex, uint32_t nGeneration)
{
    if (!m_hTarget.load() || nIndex < -1 || nIndex >= kRows || !IsFor(nGeneration))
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

void CRefreshQueue::DropAll()
{
    m_bAll.store(false);
    for (std::atomic<bool> &row : m_bRows)
        row.store(false);
}
