// One channel of exchanges between the plug-in and its server: the state word in shared memory
// and a wake-up event for each side. Used by both processes.
#pragma once

#include "BridgeLayout.h"

#include <windows.h>

enum class WaitResult
{
    kArrived,   // the state is one of those waited for
    kTimedOut,
    kWatched,   // the watched handle (the other process) was signalled
};

class CBridgeChannel
{
public:
    // Spins before sleeping: a few tens of microseconds, about what a busy audio thread's
    // answer takes, so back-to-back blocks cross without a system call.
    static constexpr int kDefaultSpins = 2000;

    CBridgeChannel() = default;
    void attach(bridge::ChannelHeader *header, HANDLE toServer, HANDLE toClient, bool isServer);

    bridge::ChannelHeader &header() const { return *m_pHeader; }
    int32_t state() const { return m_pHeader->state.load(std::memory_order_acquire); }

    // Moves the exchange on and wakes the other side if it sleeps. Never allocates.
    void post(int32_t state);
    // Waits until the state is first or second, at most timeoutMs. A thread with windows pumps
    // the messages other threads send it meanwhile: the other process may be sending to a
    // window of this one while this one waits for it.
    WaitResult waitFor(int32_t first, int32_t second, DWORD timeoutMs, HANDLE watched, bool pumpSent,
                       int spins = kDefaultSpins) const;

private:
    bool reached(int32_t first, int32_t second) const;
    DWORD sleepOnce(DWORD timeoutMs, HANDLE watched, bool pumpSent) const;

    bridge::ChannelHeader *m_pHeader = nullptr;
    HANDLE m_hOwnWakeUp = nullptr;    // signalled for this side
    HANDLE m_hOtherWakeUp = nullptr;  // signalled for the other side
    bool m_bServer = false;
};
