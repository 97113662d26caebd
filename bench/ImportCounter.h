// Counts every call a module makes through its import address table: each code entry of the
// table is pointed at a small thunk that adds one to the entry's counter and jumps on to the
// original function. Registers and stack stay untouched, so any calling convention passes.
// Data imports (variables a DLL exports) are left alone.
#pragma once

#include <windows.h>

#include <cstdio>

struct ImportSlot
{
    char szModule[64];     // the module that made the call, e.g. OrvaleVst.dll
    char szLibrary[64];    // the library it called into, e.g. KERNEL32.dll
    char szFunction[64];   // its name, or #ordinal
    void *pOriginal;       // where the thunk jumps; read by the thunk through its address
    volatile LONG nCalls;
};

class CImportCounter
{
public:
    static constexpr int kMaxSlots = 2048;

    CImportCounter();
    virtual ~CImportCounter();

    // Patches every code import of the module; false when its tables cannot be read or written.
    bool hook(HMODULE module);
    void reset();

    // Calls into Windows (any library but Buzz's dsplib), and those of them that allocate.
    long systemCalls() const;
    long allocations() const;
    // Calls into Buzz's DSP library.
    long dsplibCalls() const;
    // One line per function called since the last reset.
    void printCalls(FILE *out, const char *indent) const;

private:
    bool hookDescriptor(const char *moduleName, unsigned char *base, const IMAGE_IMPORT_DESCRIPTOR &descriptor);
    bool patchEntry(IMAGE_THUNK_DATA32 *entry, ImportSlot &slot);
    ImportSlot *newSlot(const char *moduleName, const char *library);

    ImportSlot m_Slots[kMaxSlots];
    int m_nSlots;
    unsigned char *m_pThunks;
};

// The slot names a heap or virtual-memory allocation.
bool isAllocationFunction(const char *name);
// The slot's library is Buzz's DSP library rather than Windows.
bool isDsplib(const char *library);
