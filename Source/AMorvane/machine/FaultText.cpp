/*
 * Builds the one-line message for a contained fault from its record: the machine's file name, the
 * call, a name for the exception code, and the address both raw and relative to the module that
 * holds it. The caller's consequence closes the sentence.
 */
#include "FaultText.h"

#include "MachineProblem.h"
#include "ModuleAddress.h"

#include <cstdio>

// Both endings start in lower case because describeFault puts them after a semicolon.
const char g_szFaultStoppedMachine[] =
    "it is stopped. The host goes on; save your project and reload the machine.";
const char g_szFaultRefusedMachine[] = "it is not loaded. The host goes on.";

namespace
{
struct ExceptionName
{
    uint32_t nCode;
    const char *szName;
};

const ExceptionName kExceptionNames[] = {
    {0xC0000005u, "access violation"},
    {0xC0000006u, "in-page error"},
    {0xC000008Cu, "array bounds exceeded"},
    {0x80000002u, "misaligned data"},
    {0x80000003u, "breakpoint"},
    {0xC0000094u, "integer division by zero"},
    {0xC0000095u, "integer overflow"},
    {0xC000008Du, "floating-point denormal operand"},
    {0xC000008Eu, "floating-point division by zero"},
    {0xC000008Fu, "floating-point inexact result"},
    {0xC0000090u, "floating-point invalid operation"},
    {0xC0000091u, "floating-point overflow"},
    {0xC0000092u, "floating-point stack check"},
    {0xC0000093u, "floating-point underflow"},
    {0xC00002B4u, "floating-point fault (SSE)"},
    {0xC00002B5u, "floating-point trap (SSE)"},
    {0xC000001Du, "illegal instruction"},
    {0xC0000096u, "privileged instruction"},
    {0xC00000FDu, "stack overflow"},
    {0x80000100u, "call of a function Wine does not implement"},
    {0xE06D7363u, "C++ exception not caught"},
};

const char *exceptionName(uint32_t code)
{
    for (const ExceptionName &known : kExceptionNames)
        if (known.nCode == code)
            return known.szName;
    // A code outside the table still reaches the user, since describeFault prints the number
    // beside this word.
    return "exception";
}

// The module's file name, or "" for none.
const char *moduleName(HMODULE module, char *path, DWORD size)
{
    // Emptied first, so a null module gives an empty name rather than uninitialised bytes.
    path[0] = '\0';
    if (module && GetModuleFileNameA(module, path, size) == 0)
        path[0] = '\0';
    // A path longer than the buffer is cut, and some Windows versions then leave out the
    // terminator.
    path[size - 1] = '\0';
    return fileNameOf(path);
}
} // namespace

void describeFault(char *text, int size, HMODULE machine, const char *callName, const MachineFaultRecord &fault,
                   const char *consequence)
{
    if (!text || size < 1)
        return;
    char machinePath[MAX_PATH];
    ModuleAddress where;
    // The extra 32 bytes leave room for the plus sign, up to eight hex digits and the terminator.
    char location[MAX_PATH + 32];
    // The lookup fails for an address outside all modules, as after a jump through a bad pointer;
    // the raw address is still printed.
    if (findModuleAddress(reinterpret_cast<const void *>((uintptr_t)fault.nAddress), where))
        std::snprintf(location, sizeof(location), "%s+%X", where.szName, (unsigned)where.nOffset);
    else
        std::snprintf(location, sizeof(location), "in no module");
    // snprintf cuts and terminates within `size`. The consequence stands last, so it is the first
    // part lost in a short buffer.
    std::snprintf(text, (size_t)size, "%s faulted in %s: %s (%08X) at %08X, %s; %s",
                  moduleName(machine, machinePath, sizeof(machinePath)), callName, exceptionName(fault.nCode),
                  (unsigned)fault.nCode, (unsigned)fault.nAddress, location, consequence);
}
