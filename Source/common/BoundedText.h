// Texts copied into fixed-size buffers: never read past their limit, always terminated. Plain
// loops, so that a copy on an audio path is no call into the C runtime's DLL.
#pragma once

#include <cstdint>

// The length of text, at most limit characters.
inline uint32_t boundedLength(const char *text, uint32_t limit)
{
    uint32_t length = 0;
    while (length < limit && text[length] != '\0')
        ++length;
    return length;
}

// Copies from (or "" for none) and a terminator into to, at most capacity bytes in all; the bytes
// written, 0 when there is no room even for the terminator.
inline uint32_t copyBoundedText(void *to, const char *from, uint32_t capacity)
{
    if (!to || capacity == 0)
        return 0;
    char *text = static_cast<char *>(to);
    const uint32_t length = from ? boundedLength(from, capacity - 1) : 0;
    for (uint32_t i = 0; i < length; ++i)
        text[i] = from[i];
    text[length] = '\0';
    return length + 1;
}
