// Copies and clears on the audio path as plain loops: a call of the C runtime's memcpy would be
// a call into a system DLL on every block. The bridge is built as audio code (quarnel_audio_code)
// so that the compiler leaves these loops as they are.
#pragma once

#include <cstddef>
#include <cstdint>

template <typename T>
inline void copyItems(T *to, const T *from, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        to[i] = from[i];
}

template <typename T>
inline void clearItems(T *to, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        to[i] = T();
}
