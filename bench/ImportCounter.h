// Counts every call a module makes through its import address table: each code entry of the
// table is pointed at a small thunk that adds one to the entry's counter and jumps on to the
// original function. Registers and stack stay as the caller left them, so any calling
// convention passes; the thunk is x86 code in a 32-bit process and x86_64 code in a 64-bit one.
// Data imports (variables a DLL exports) are left alone. Calls made on one thread may be counted
// apart from the others'.
#pragma once

#include "CountedCalls.h"

#include <windows.h>

#include <cstdio>

class CImportCounter
{
public:
    static constexpr int kMaxSlots = 2048;

    CImportCounter();
    ~CImportCounter();
    CImportCounter(const CImportCounter &) = delete;
    CImportCounter &operator=(const CImportCounter &) = delete;

    // Patches every code import of the module; false when its tables cannot be read or written.
    bool hook(HMODULE module);
    // Calls made on this thread from now on count in nApartCalls.
    void countApart(DWORD threadId);
    void reset();

    const CountedCall *calls() const;
    int callCount() const { return m_nSlots; }

    // Of the calls not counted apart.
    long systemCalls() const { return totalsOf(calls(), m_nSlots, false).systemCalls; }
    long allocations() const { return totalsOf(calls(), m_nSlots, false).allocations; }
    void printCalls(FILE *out, const char *indent) const { ::printCalls(out, indent, calls(), m_nSlots, false); }

private:
    struct Page;

    bool hookDescriptor(const char *moduleName, unsigned char *base, const IMAGE_IMPORT_DESCRIPTOR &descriptor);
    bool patchEntry(IMAGE_THUNK_DATA *entry);
    CountedCall *newSlot(const char *moduleName, const char *library);

    Page *m_pPage;
    int m_nSlots;
};
