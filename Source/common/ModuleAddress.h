// Where an address lies: the file name of the loaded module that holds it and the offset into
// that module, as a fault's report names the faulting instruction. It asks the system, so it is
// no call for an audio thread.
#pragma once

#include <windows.h>

#include <cstdint>

struct ModuleAddress
{
    char szName[MAX_PATH];
    uintptr_t nOffset;
};

// Keeps only the file name of a terminated path: it moves to the front, over the folders before
// it. False when the path ends in a separator.
inline bool keepFileName(char *path)
{
    uint32_t nameAt = 0;
    for (uint32_t at = 0; path[at] != '\0'; ++at)
        if (path[at] == '\\' || path[at] == '/')
            nameAt = at + 1;
    uint32_t length = 0;
    while ((path[length] = path[nameAt + length]) != '\0')
        ++length;
    return length > 0;
}

// False when no module holds the address or its file name cannot be had.
inline bool findModuleAddress(const void *address, ModuleAddress &found)
{
    HMODULE module = nullptr;
    if (!GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            static_cast<LPCSTR>(address), &module) ||
        !module || GetModuleFileNameA(module, found.szName, MAX_PATH) == 0)
        return false;
    found.szName[MAX_PATH - 1] = '\0';
    found.nOffset = reinterpret_cast<uintptr_t>(address) - reinterpret_cast<uintptr_t>(module);
    return keepFileName(found.szName);
}
