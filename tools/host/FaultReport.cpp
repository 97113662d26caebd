#include "FaultReport.h"

#include "ModuleAddress.h"
#include "SweepProtocol.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>

namespace
{
// Addresses as wide as the process's pointers: eight digits in the 32-bit host, sixteen in the
// 64-bit one.
constexpr int kAddressDigits = 2 * (int)sizeof(void *);

// The module's file name and the offset into it, or "unknown code".
void describeAddress(const void *address, char *where, size_t size)
{
    ModuleAddress found;
    if (!findModuleAddress(address, found))
    {
        std::snprintf(where, size, "unknown code");
        return;
    }
    std::snprintf(where, size, "%s+0x%lX", found.szName, (unsigned long)found.nOffset);
}

// An access violation also says what was touched.
void describeAccess(const EXCEPTION_RECORD *record, char *access, size_t size)
{
    access[0] = 0;
    if (record->ExceptionCode != EXCEPTION_ACCESS_VIOLATION || record->NumberParameters < 2)
        return;
    const ULONG_PTR kind = record->ExceptionInformation[0];
    std::snprintf(access, size, ", %s 0x%0*llX", kind == 1 ? "writing" : kind == 8 ? "running" : "reading",
                  kAddressDigits, (unsigned long long)record->ExceptionInformation[1]);
}

// The C runtime's stream may be what the fault broke: the line goes out through the handle.
LONG WINAPI reportFault(EXCEPTION_POINTERS *pointers)
{
    const EXCEPTION_RECORD *record = pointers ? pointers->ExceptionRecord : nullptr;
    const DWORD code = record ? record->ExceptionCode : 0;
    char where[MAX_PATH + 32] = "unknown code", access[64] = "";
    if (record)
    {
        describeAddress(record->ExceptionAddress, where, sizeof(where));
        describeAccess(record, access, sizeof(access));
    }
    char line[512];
    int length = std::snprintf(line, sizeof(line), "\n%s 0x%08lX at 0x%0*llX in %s%s\n", sweep::kCrashKey,
                               (unsigned long)code, kAddressDigits,
                               (unsigned long long)(record ? (ULONG_PTR)record->ExceptionAddress : 0), where, access);
    DWORD written = 0;
    if (length > 0)
        WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), line, (DWORD)std::min<int>(length, sizeof(line) - 1), &written,
                  nullptr);
    TerminateProcess(GetCurrentProcess(), code);
    return EXCEPTION_EXECUTE_HANDLER;
}
} // namespace

void installFaultReport()
{
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
    SetUnhandledExceptionFilter(reportFault);
}
