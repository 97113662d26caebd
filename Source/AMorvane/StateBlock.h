// The chunk a host saves in its project: a header of six little-endian words, then the DLL
// name with its terminator, the global and first-track values, the attributes and the first
// mapping entries, back to back without padding.
#pragma once

#include <cstdint>

struct StateBlock
{
    int32_t nTag;         // always 12; written, never read
    int32_t nNameLength;  // L: name length plus its terminator
    int32_t nGlobalSize;  // G
    int32_t nTrackSize;   // T
    int32_t nAttrSize;    // A: 4 per attribute
    int32_t nMapSize;     // M: 12 per mapping entry
};
static_assert(sizeof(StateBlock) == 24, "the chunk's header is six words");

constexpr int32_t kStateBlockTag = 12;
