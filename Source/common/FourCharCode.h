// Identifiers made of four characters, as VST 2 and our own vendor requests spell them.
#pragma once

#include <cstdint>

// Four characters packed with the first one in the most significant byte.
constexpr int32_t fourCharCode(char a, char b, char c, char d)
{
    return (int32_t)(((uint32_t)(uint8_t)a << 24) | ((uint32_t)(uint8_t)b << 16) | ((uint32_t)(uint8_t)c << 8) |
                     (uint32_t)(uint8_t)d);
}
