/*
 * Runs poll on its own thread, using one event both as the timer between polls and as the signal
 * to stop. The first poll comes a full period after the start.
 */
#include "PollingThread.h"

CPollingThread::CPollingThread(DWORD periodMs)
    : m_dwPeriodMs(periodMs), m_hStop(CreateEventA(nullptr, TRUE, FALSE, nullptr))
{
}

CPollingThread::~CPollingThread()
{
    // This only closes handles; a thread still running would go on using this object.
    if (m_hThread)
        CloseHandle(m_hThread);
    if (m_hStop)
        CloseHandle(m_hStop);
}

bool CPollingThread::start()
{
    if (m_hStop && !m_hThread)
        m_hThread = CreateThread(nullptr, 0, threadMain, this, 0, nullptr);
    return m_hStop && m_hThread;
}

bool CPollingThread::stop(DWORD timeoutMs)
{
    if (!m_hThread)
        return true;
    SetEvent(m_hStop);
    const bool stopped = WaitForSingleObject(m_hThread, timeoutMs) == WAIT_OBJECT_0;
    if (!stopped)
        TerminateThread(m_hThread, 1);
    CloseHandle(m_hThread);
    m_hThread = nullptr;
    return stopped;
}

DWORD WINAPI CPollingThread::threadMain(void *self)
{
    CPollingThread *thread = static_cast<CPollingThread *>(self);
    // A timeout means the period passed without a stop; any other answer, a failed wait included,
    // ends the thread.
    while (WaitForSingleObject(thread->m_hStop, thread->m_dwPeriodMs) == WAIT_TIMEOUT)
        thread->poll();
    return 0;
}
