// The calling thread's id, read from its thread block: what GetCurrentThreadId returns, without a
// call into a system DLL, so that an audio thread may ask it on every block.
#pragma once

#include <cstdint>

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
