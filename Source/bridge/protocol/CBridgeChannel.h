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
    CBridgeChannel() = default;
    // Each wait spins up to spinMicroseconds before it sleeps: a wake-up through an event costs
    // tens of microseconds under Wine, more than most answers take.
    void attach(bridge::ChannelHeader *header, HANDLE toServer, HANDLE toClient, bool isServer,
                unsigned spinMicroseconds);

    bridge::ChannelHeader &header() const { return *m_pHeader; }
    int32_t state() const { return m_pHeader->state.load(std::memory_order_acquire); }

    // Moves the exchange on and wakes the other side if it sleeps. Never allocates.
    void post(int32_t state);
    // Waits until the state is first or second, at most timeoutMs. A thread with windows pumps
    // the messages other threads send it meanwhile: the other process may be sending to a
    // window of this one while this one waits for it.
    WaitResult waitFor(int32_t first, int32_t second, DWORD timeoutMs, HANDLE watched, bool pumpSent) const;

    // Spins, without sleeping, until the state is the one or the time-stamp counter reaches tick.
    bool spinUntilTick(int32_t state, uint64_t tick) const;
    // Processor time-stamp ticks per microsecond, measured once; the spins read the counter
    // themselves, a call into the system for the time would cost what they save.
    static uint64_t ticksPerMicrosecond();

private:
    bool reached(int32_t first, int32_t second) const;
    bool spinUntil(int32_t first, int32_t second) const;
    DWORD sleepOnce(DWORD timeoutMs, HANDLE watched, bool pumpSent) const;

    bridge::ChannelHeader *m_pHeader = nullptr;
    HANDLE m_hOwnWakeUp = nullptr;    // signalled for this side
    HANDLE m_hOtherWakeUp = nullptr;  // signalled for the other side
    bool m_bServer = false;
    uint64_t m_nSpinTicks = 0;
};
