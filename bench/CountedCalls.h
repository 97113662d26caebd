// Calls that modules made through their import tables, one record per imported function. Both
// benchmarks count and print with it, and a counting server hands its records over in shared
// memory, so the record holds fixed-width fields only.
#pragma once

#include <cstdint>
#include <cstdio>

struct CountedCall
{
    char szModule[64];    // the module that made the call, e.g. OrvaleVst.dll
    char szLibrary[64];   // the library it called into, e.g. KERNEL32.dll
    char szFunction[64];  // its name, or #ordinal
    // Written by the counting thunks behind the compiler's back: read only after a call into
    // the system or after the counting stopped.
    int32_t nCalls;          // on every thread but the one counted apart
    int32_t nApartCalls;     // on the thread counted apart, where there is one
};
static_assert(sizeof(CountedCall) == 200, "the same record in 32-bit and 64-bit processes");

// Calls into Buzz's DSP library are no system calls; the stand-in library counts them itself
// (DsplibCalls.h), as the plug-ins call it through no import table.
struct CallTotals
{
    long allocations;  // heap and virtual-memory allocations, among the system calls
    long systemCalls;  // calls into Windows: any library but Buzz's DSP library
};

// The totals of the calls counted apart, or of the others.
CallTotals totalsOf(const CountedCall *calls, int count, bool apart);
// One line per function called (of those counted apart, or of the others).
void printCalls(FILE *out, const char *indent, const CountedCall *calls, int count, bool apart);

// The function's name is that of a heap or virtual-memory allocation, in either bitness.
bool isAllocationFunction(const char *name);
// The library is Buzz's DSP library rather than Windows.
bool isDsplib(const char *library);
