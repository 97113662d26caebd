// Copies and clears on the audio path as plain loops: a call of the C runtime's memcpy would be
// a call into a system DLL on every block. The bridge is built with
// -fno-tree-loop-distribute-patterns so that the compiler leaves these loops as they are.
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

// The calling thread's id, read from its thread block as the system's own function does, so that
// the audio thread asks it without a call into a system DLL.
inline uint32_t currentThreadId()
{
    uint32_t id;
#if defined(__x86_64__)
    __asm__("movl %%gs:0x48, %0" : "=r"(id));
#else
    __asm__("movl %%fs:0x24, %0" : "=r"(id));
#endif
    return id;
}
