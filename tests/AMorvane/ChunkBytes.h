// Chunks built by hand from their parts: the six header words, the name, the areas.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

// Little-endian 32-bit words, back to back.
inline std::vector<uint8_t> words(std::initializer_list<int32_t> values)
{
    std::vector<uint8_t> bytes;
    for (int32_t value : values)
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back((uint8_t)((uint32_t)value >> shift));
    return bytes;
}

// A chunk as the adapter writes one, from its parts.
inline std::vector<uint8_t> chunkOf(const std::string &name, std::initializer_list<int32_t> header,
                                    const std::vector<uint8_t> &areas)
{
    std::vector<uint8_t> chunk = words(header);
    chunk.insert(chunk.end(), name.begin(), name.end());
    chunk.push_back(0);
    chunk.insert(chunk.end(), areas.begin(), areas.end());
    return chunk;
}

// Overwrites the 32-bit word at a byte offset.
inline void putWord(std::vector<uint8_t> &chunk, size_t offset, int32_t value)
{
    for (int i = 0; i < 4 && offset + i < chunk.size(); ++i)
        chunk[offset + i] = (uint8_t)((uint32_t)value >> (8 * i));
}
