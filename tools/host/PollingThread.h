// A thread of its own that polls every few milliseconds until it is stopped: how windows
// that another thread shows are watched from outside that thread.
#pragma once

#include <windows.h>

class CPollingThread
{
public:
    explicit CPollingThread(DWORD periodMs);
    // A subclass stops the thread in its own destructor, while poll still reaches it.
    virtual ~CPollingThread();
    CPollingThread(const CPollingThread &) = delete;
    CPollingThread &operator=(const CPollingThread &) = delete;

    bool start();
    // Waits at most timeoutMs for the poll in progress. Every wait a poll makes is bounded, so a
    // thread still running then is broken: it is ended, and the answer is false.
    bool stop(DWORD timeoutMs);

protected:
    // On the polling thread.
    virtual void poll() = 0;

private:
    static DWORD WINAPI threadMain(void *self);

    DWORD m_dwPeriodMs;
    HANDLE m_hStop;
    HANDLE m_hThread = nullptr;
};
