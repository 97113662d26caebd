// Texts that cross between the processes: never read past their limit, always terminated.
#pragma once

#include <cstdint>
#include <cstring>

// The length of text, at most limit characters.
inline uint32_t boundedLength(const char *text, uint32_t limit)
{
    uint32_t length = 0;
    while (length < limit && text[length] != '\0')
        ++length;
    return length;
}

// Copies text and a terminator into to, at most capacity bytes in all; the bytes written.
inline uint32_t copyBoundedText(void *to, const char *from, uint32_t capacity)
{
    const uint32_t length = boundedLength(from, capacity - 1);
    std::memcpy(to, from, length);
    static_cast<char *>(to)[length] = '\0';
    return length + 1;
}
