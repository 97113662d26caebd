// Parameter values on their way from a thread that may not touch the machine's blocks now (the
// user interface while audio runs) to the one that may (the audio thread, before its next work
// call). The newest value of each parameter wins. Any thread posts; only the holder of the
// machine lock takes. Lock-free and fixed in size: nothing is allocated.
#pragma once

#include <atomic>
#include <cstdint>

class CPendingValues
{
public:
    // Parameters beyond this many are written under the machine lock instead.
    static constexpr int kCapacity = 1024;

    // User-interface thread, while no machine runs: empties the table for a machine of
    // `count` parameters.
    void reset(int count);
    bool fits(int index) const { return index >= 0 && index < m_nCount; }

    // Any thread. Only the value's low 16 bits are kept: the most a parameter holds.
    void post(int index, int value, bool tick);
    // The newest value posted and not yet taken.
    bool peek(int index, int &value) const;

    // The lock holder: hands every posted value to store(index, value) and answers whether any
    // of them asked for a tick. One load when nothing is waiting.
    template <class Store>
    bool take(Store store)
    {
        if (!m_bAny.load() || !m_bAny.exchange(false))
            return false;
        bool tick = false;
        for (int i = 0; i < m_nCount; ++i)
        {
            if (m_Slots[i].load(std::memory_order_relaxed) == 0)
                continue;
            uint32_t slot = m_Slots[i].exchange(0);
            if (slot & kPosted)
                store(i, (int)(slot & kValueMask));
            tick = tick || (slot & kTicks);
        }
        return tick;
    }

private:
    static constexpr uint32_t kValueMask = 0xFFFF;
    static constexpr uint32_t kPosted = 1u << 16;
    static constexpr uint32_t kTicks = 1u << 17;

    std::atomic<uint32_t> m_Slots[kCapacity] = {};
    std::atomic<bool> m_bAny{false};
    int m_nCount = 0;
};
