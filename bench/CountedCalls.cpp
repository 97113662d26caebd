/*
 * Sums and prints records of counted calls. Each record holds two counters, and the apart flag
 * picks the one used, so totals and listing taken with the same flag cover the same calls.
 */
#include "CountedCalls.h"

#include <windows.h>

#include <cstring>

namespace
{
long countOf(const CountedCall &call, bool apart)
{
    return apart ? call.nApartCalls : call.nCalls;
}
} // namespace

// The match is exact and case-sensitive, so a function recorded as #ordinal is not recognised as
// an allocation.
bool isAllocationFunction(const char *name)
{
    // The C runtime's and the system's allocators, and operator new as GCC and MSVC name it for
    // 32-bit and for 64-bit code.
    static const char *const allocators[] = {
        "HeapAlloc",      "HeapReAlloc",     "RtlAllocateHeap", "RtlReAllocateHeap", "LocalAlloc",
        "LocalReAlloc",   "GlobalAlloc",     "GlobalReAlloc",   "VirtualAlloc",      "VirtualAllocEx",
        "malloc",         "calloc",          "realloc",         "_aligned_malloc",   "_strdup",
        "strdup",         "_Znwj",           "_Znaj",           "??2@YAPAXI@Z",      "??_U@YAPAXI@Z",
        "_Znwy",          "_Znay",           "??2@YAPEAX_K@Z",  "??_U@YAPEAX_K@Z"};
    for (const char *allocator : allocators)
        if (std::strcmp(name, allocator) == 0)
            return true;
    return false;
}

bool isDsplib(const char *library)
{
    // Ignores case, as Windows does for module names.
    return lstrcmpiA(library, "dsplib.dll") == 0;
}

CallTotals totalsOf(const CountedCall *calls, int count, bool apart)
{
    CallTotals totals = {0, 0};
    for (int i = 0; i < count; ++i)
    {
        const long n = countOf(calls[i], apart);
        // The totals overlap: HeapAlloc from KERNEL32.dll with n = 3 adds 3 to both, while Sleep
        // with n = 2 adds 2 to systemCalls alone.
        totals.systemCalls += isDsplib(calls[i].szLibrary) ? 0 : n;
        totals.allocations += isAllocationFunction(calls[i].szFunction) ? n : 0;
    }
    return totals;
}

void printCalls(FILE *out, const char *indent, const CountedCall *calls, int count, bool apart)
{
    // Functions whose selected counter is zero get no line.
    for (int i = 0; i < count; ++i)
        if (countOf(calls[i], apart))
            std::fprintf(out, "%s%s -> %s!%s: %ld\n", indent, calls[i].szModule, calls[i].szLibrary,
                         calls[i].szFunction, countOf(calls[i], apart));
}
