/*
 * Calls 32-bit x86 code with a hand-built argument list and reports EAX and the bytes the callee
 * popped. callSlot takes the code address from an object's virtual table and passes it to callRaw
 * with the object in ECX. callRaw packs it all into a CallFrame, which the assembly reads and
 * fills by fixed offsets.
 */
#include "RawCall.h"

namespace
{
// Everything the call needs, reached through EDI: pushing moves every ESP-relative address,
// and EDI and ESI survive the call in both conventions.
struct CallFrame
{
    const uint32_t *args;
    uint32_t count;
    uint32_t ecx;
    uint32_t edx;
    const void *code;
    uint32_t eax;
    int32_t moved; // stack pointer after the call minus before the pushes
};
static_assert(offsetof(CallFrame, count) == 4 && offsetof(CallFrame, code) == 16 &&
                  offsetof(CallFrame, moved) == 24,
              "offsets used by the assembly below");
} // namespace

RawResult callRaw(const void *code, uint32_t ecx, uint32_t edx, const std::vector<uint32_t> &args)
{
    CallFrame frame = {args.data(), static_cast<uint32_t>(args.size()), ecx, edx, code, 0, 0};
    // ECX counts down, so the last argument is pushed first and args[0] ends on top; a count of
    // zero skips the loop and never reads `args`.
    __asm__ volatile(
        "movl %%esp, %%esi\n\t"
        "movl 4(%%edi), %%ecx\n"
        "1:\n\t"
        "jecxz 2f\n\t"
        "movl (%%edi), %%eax\n\t"
        "pushl -4(%%eax,%%ecx,4)\n\t"
        "decl %%ecx\n\t"
        "jmp 1b\n"
        "2:\n\t"
        "movl 8(%%edi), %%ecx\n\t"
        "movl 12(%%edi), %%edx\n\t"
        "call *16(%%edi)\n\t"
        "movl %%eax, 20(%%edi)\n\t"
        "movl %%esp, %%eax\n\t"
        "subl %%esi, %%eax\n\t"
        "movl %%eax, 24(%%edi)\n\t"
        "movl %%esi, %%esp\n\t"
        :
        : "D"(&frame)
        : "eax", "ecx", "edx", "esi", "memory", "cc");
    // Three arguments lower ESP by 12: a callee that pops them leaves `moved` 0 and gives 12, one
    // that pops nothing leaves -12 and gives 0.
    return {frame.eax, static_cast<int>(args.size() * 4) + frame.moved};
}

RawResult callSlot(void *object, int slot, const std::vector<uint32_t> &args)
{
    const void *const *table = *static_cast<const void *const *const *>(object);
    return callRaw(table[slot], rawBits(object), 0, args);
}

uint32_t rawBits(float value)
{
    // Copies the bits, where a cast would convert the value: 1.0f gives 0x3F800000, not 1.
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

uint32_t rawBits(const void *pointer)
{
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(pointer));
}
