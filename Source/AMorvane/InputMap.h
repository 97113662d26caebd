// One row of the MIDI mapping table; the same 12 bytes in memory and in saved state.
#pragma once

#include <cstdint>

struct InputMapEntry
{
    int32_t nChannel;   // 0..15, -1 unmapped
    int32_t nNote;      // MIDI note whose note-on sets the parameter, -1 none
    uint8_t bScale;     // 0: raw velocity, otherwise scaled over the parameter's range
    uint8_t unused[3];  // kept and saved as they are
};
static_assert(sizeof(InputMapEntry) == 12, "saved mapping entries are 12 bytes");

constexpr int kInputMapSize = 128;
