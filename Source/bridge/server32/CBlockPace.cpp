#include "CBlockPace.h"

#include <algorithm>
#include <x86intrin.h>

using bridge::kRequest;

namespace
{
// Paces outside these are a host between songs or in a burst: no anticipating.
constexpr uint64_t kShortestPaceMs = 1;
constexpr uint64_t kLongestPaceMs = 200;
constexpr uint64_t kLongestSpinUs = 1000;
// A sleep ends up to a millisecond late; it is asked to end that much before the spin.
constexpr uint64_t kSleepSlackMs = 1;
}  // namespace

CBlockPace::CBlockPace() : m_nTicksPerMs(CBridgeChannel::ticksPerMicrosecond() * 1000) {}

void CBlockPace::arrived()
{
    const uint64_t now = __rdtsc();
    const uint64_t pace = m_nLastArrival ? now - m_nLastArrival : 0;
    m_nLastArrival = now;
    const bool steady = pace >= kShortestPaceMs * m_nTicksPerMs && pace <= kLongestPaceMs * m_nTicksPerMs;
    m_nPace = steady ? pace : 0;
}

void CBlockPace::awaitNext(const CBridgeChannel &channel) const
{
    if (!m_nPace)
        return;
    const uint64_t spin = std::min(m_nPace / 8, kLongestSpinUs * m_nTicksPerMs / 1000);
    const uint64_t due = m_nLastArrival + m_nPace;
    const uint64_t now = __rdtsc();
    if (due > now + spin + kSleepSlackMs * m_nTicksPerMs)
    {
        const DWORD sleepMs = (DWORD)((due - spin - now) / m_nTicksPerMs) - (DWORD)kSleepSlackMs;
        if (sleepMs > 0 &&
            channel.waitFor(kRequest, kRequest, sleepMs, nullptr, false) == WaitResult::kArrived)
            return;
    }
    channel.spinUntilTick(kRequest, due + spin);
}
