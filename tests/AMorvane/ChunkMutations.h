// Damaged and hostile chunks made from valid ones, family by family, in an order fixed by a
// seed: the same seed gives the same chunks, so a failure can be replayed.
#pragma once

#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

struct FuzzChunk
{
    const char *family;
    std::vector<uint8_t> bytes;
    int32_t byteSize;  // what the host says the chunk holds; the bytes' size unless stated
};

// Answers false to stop the run.
typedef std::function<bool(const FuzzChunk &)> FuzzVisitor;

class ChunkMutations
{
public:
    ChunkMutations(uint32_t seed, bool everyValue) : m_random(seed), m_bEveryValue(everyValue) {}

    // Every shorter prefix, the empty one included.
    bool truncations(const std::vector<uint8_t> &valid, const FuzzVisitor &visit);
    // Every byte changed on its own: to every other value, or (short run) to every other
    // value in the header and the name and to a few telling values elsewhere.
    bool byteChanges(const std::vector<uint8_t> &valid, size_t nameEnd, const FuzzVisitor &visit);
    // Each size word, alone and all together, set to extreme values.
    bool extremeSizes(const std::vector<uint8_t> &valid, const FuzzVisitor &visit);
    // The machine's data area at its offset: each word set to extreme and to nearly right values,
    // sizes that agree with each other but not with the chunk, the tag's bytes, the data's bytes,
    // and bytes past the area's end.
    bool dataAreaChanges(const std::vector<uint8_t> &valid, size_t area, const FuzzVisitor &visit);
    // The valid chunk with a byte count of 0 and negative ones.
    bool hostileByteCounts(const std::vector<uint8_t> &valid, const FuzzVisitor &visit);
    // Names with path parts, system DLLs, no terminator, and lengths around the buffers.
    bool hostileNames(const std::vector<std::string> &names, const FuzzVisitor &visit);
    // Random bytes of random lengths.
    bool randomBytes(long long count, size_t maxSize, const FuzzVisitor &visit);
    // A valid name behind random size words, then random areas.
    bool randomHeaders(long long count, const std::vector<std::string> &names, const FuzzVisitor &visit);

private:
    int32_t randomSize();

    std::mt19937 m_random;
    bool m_bEveryValue;
};
