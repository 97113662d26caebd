// Calling MSVC-built code by hand, to measure what a callee takes off the stack.
//
// Members are __thiscall and Buzz's DSP library is __fastcall: in both the callee pops its
// arguments, so a declaration with the wrong argument list corrupts the caller's stack. These
// helpers push the arguments themselves and put the stack pointer back afterwards, so a wrong
// count is measured instead of crashing the test.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

struct RawResult
{
    uint32_t eax;
    int popped; // bytes the callee removed from the stack
};

// Pushes `args` right to left, loads ECX and EDX, and calls `code`.
RawResult callRaw(const void *code, uint32_t ecx, uint32_t edx, const std::vector<uint32_t> &args);

// A virtual call as MSVC makes it: `this` in ECX, the code from table slot `slot`.
RawResult callSlot(void *object, int slot, const std::vector<uint32_t> &args);

uint32_t rawBits(float value);
uint32_t rawBits(const void *pointer);

// The stack pointer at the caller's call site; it only moves if a callee popped wrongly.
inline uintptr_t stackPointer()
{
    uintptr_t sp;
    __asm__ volatile("movl %%esp, %0" : "=r"(sp));
    return sp;
}

// Bytes an argument takes on the x86 stack: references travel as pointers, the rest rounded
// up to whole 4-byte words.
template <class T>
constexpr int stackBytesOf()
{
    if constexpr (std::is_reference_v<T>)
        return 4;  // also to a type declared only
    else
        return static_cast<int>((sizeof(T) + 3) / 4 * 4);
}

// What our declaration of a member function pushes, so what the callee must pop.
template <class R, class C, class... A>
constexpr int declaredStackBytes(R (C::*)(A...))
{
    return (0 + ... + stackBytesOf<A>());
}

template <class R, class C, class... A>
constexpr int declaredStackBytes(R (C::*)(A...) const)
{
    return (0 + ... + stackBytesOf<A>());
}

// The table slot our compiler gives a virtual member. GCC stores a pointer to a virtual
// member as 1 + the slot's byte offset, with the this-adjustment beside it.
template <class Member>
int declaredSlot(Member member)
{
    static_assert(sizeof(Member) == 2 * sizeof(uintptr_t), "GCC's member pointer: value, adjust");
    uintptr_t words[2];
    std::memcpy(words, &member, sizeof words);
    return (words[0] & 1) ? static_cast<int>((words[0] - 1) / sizeof(void *)) : -1;
}
