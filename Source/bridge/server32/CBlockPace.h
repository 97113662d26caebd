// When the host's next block is due, from the blocks before it. A host plays blocks at a
// steady pace; a server asleep when one comes needs a wake-up through its event, which under
// Wine costs the block some hundred microseconds. So the audio thread sleeps until shortly
// before the block is due and spins across the moment, at most an eighth of the pace.
// Audio thread; reads the processor's time-stamp counter, never the system's clock.
#pragma once

#include "CBridgeChannel.h"

#include <cstdint>

class CBlockPace
{
public:
    CBlockPace();
    // Returns once the next block is here or its moment has passed.
    void awaitNext(const CBridgeChannel &channel) const;
    void arrived();

private:
    uint64_t m_nTicksPerMs;
    uint64_t m_nLastArrival = 0;
    uint64_t m_nPace = 0;  // ticks between the last two blocks; 0 while unknown
};
