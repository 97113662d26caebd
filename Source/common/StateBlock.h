// The chunk a host saves in its project: a header of six little-endian words, then the DLL
// name with its terminator, the global and first-track values, the attributes and the first
// mapping entries, back to back without padding. The machine's own data follows in a tagged
// area of its own (StateDataArea), which readers of the six areas never reach.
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

// Right after the mapping area: what the machine's Save wrote, and the voices setting. Its
// fields after nSize are nSize bytes; the machine's data follows nDataSize.
struct StateDataArea
{
    int32_t nTag;       // the bytes 'Q' 'D' 'A' 'T'
    int32_t nVersion;   // 1
    int32_t nSize;      // bytes after this word: 8 + nDataSize
    int32_t nVoices;    // the voices setting, 1 and up
    int32_t nDataSize;  // D: bytes of the machine's own data that follow
};
static_assert(sizeof(StateDataArea) == 20, "the data area's head is five words");

constexpr int32_t kStateDataTag = 'Q' | 'D' << 8 | 'A' << 16 | 'T' << 24;
constexpr int32_t kStateDataVersion = 1;
// The fields nSize counts besides the data: the voices and the data size.
constexpr int32_t kStateDataFieldBytes = 8;
