#include "CBridgeChannel.h"

#include <immintrin.h>

void CBridgeChannel::attach(bridge::ChannelHeader *header, HANDLE toServer, HANDLE toClient, bool isServer,
                            unsigned spinMicroseconds)
{
    m_nSpinTicks = ticksPerMicrosecond() * spinMicroseconds;
    m_pHeader = header;
    m_bServer = isServer;
    m_hOwnWakeUp = isServer ? toServer : toClient;
    m_hOtherWakeUp = isServer ? toClient : toServer;
}

void CBridgeChannel::post(int32_t state)
{
    std::atomic<int32_t> &otherSleeping = m_bServer ? m_pHeader->clientSleeping : m_pHeader->serverSleeping;
    m_pHeader->state.store(state, std::memory_order_seq_cst);
    // Paired with the sleeper's flag-then-check in waitFor: one of the two sees the other.
    if (otherSleeping.load(std::memory_order_seq_cst) != 0)
        SetEvent(m_hOtherWakeUp);
}

bool CBridgeChannel::reached(int32_t first, int32_t second) const
{
    int32_t now = state();
    return now == first || now == second;
}

DWORD CBridgeChannel::sleepOnce(DWORD timeoutMs, HANDLE watched, bool pumpSent) const
{
    HANDLE handles[2] = {m_hOwnWakeUp, watched};
    DWORD count = watched ? 2 : 1;
    if (!pumpSent)
        return WaitForMultipleObjects(count, handles, FALSE, timeoutMs);
    DWORD result = MsgWaitForMultipleObjects(count, handles, FALSE, timeoutMs, QS_SENDMESSAGE);
    if (result == WAIT_OBJECT_0 + count)
    {
        // Delivers the messages sent to this thread's windows and leaves the posted ones queued.
        MSG message;
        PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    }
    return result;
}

uint64_t CBridgeChannel::ticksPerMicrosecond()
{
    static const uint64_t s_nTicks = [] {
        LARGE_INTEGER frequency, start, now;
        QueryPerformanceFrequency(&frequency);
        QueryPerformanceCounter(&start);
        const uint64_t startTicks = __rdtsc();
        do
            QueryPerformanceCounter(&now);
        while ((now.QuadPart - start.QuadPart) * 1000 < frequency.QuadPart * 2);
        const double microseconds = (double)(now.QuadPart - start.QuadPart) * 1e6 / (double)frequency.QuadPart;
        const double ticks = (double)(__rdtsc() - startTicks) / microseconds;
        return (uint64_t)(ticks >= 1.0 ? ticks : 1.0);
    }();
    return s_nTicks;
}

bool CBridgeChannel::spinUntil(int32_t first, int32_t second) const
{
    const uint64_t start = __rdtsc();
    do
    {
        if (reached(first, second))
            return true;
        _mm_pause();
    } while (__rdtsc() - start < m_nSpinTicks);
    return false;
}

bool CBridgeChannel::spinUntilTick(int32_t state, uint64_t tick) const
{
    while (__rdtsc() < tick)
    {
        if (reached(state, state))
            return true;
        _mm_pause();
    }
    return reached(state, state);
}

WaitResult CBridgeChannel::waitFor(int32_t first, int32_t second, DWORD timeoutMs, HANDLE watched, bool pumpSent) const
{
    if (spinUntil(first, second))
        return WaitResult::kArrived;
    std::atomic<int32_t> &sleeping = m_bServer ? m_pHeader->serverSleeping : m_pHeader->clientSleeping;
    const ULONGLONG start = GetTickCount64();
    for (;;)
    {
        sleeping.store(1, std::memory_order_seq_cst);
        if (reached(first, second))
        {
            sleeping.store(0, std::memory_order_relaxed);
            return WaitResult::kArrived;
        }
        ULONGLONG spent = GetTickCount64() - start;
        if (spent >= timeoutMs)
        {
            sleeping.store(0, std::memory_order_relaxed);
            return WaitResult::kTimedOut;
        }
        DWORD result = sleepOnce((DWORD)(timeoutMs - spent), watched, pumpSent);
        sleeping.store(0, std::memory_order_relaxed);
        if (watched && result == WAIT_OBJECT_0 + 1 && !reached(first, second))
            return WaitResult::kWatched;
        if (result == WAIT_FAILED)
            return WaitResult::kTimedOut;
    }
}
