#include "MachineLibrary.h"

HMODULE loadMachineLibrary(const char *path, const char *buzzFolder, DWORD &error)
{
    error = ERROR_INVALID_PARAMETER;
    if (!path || !*path)
        return nullptr;
    char previous[MAX_PATH + 1] = {};
    const DWORD previousLength = GetDllDirectoryA(sizeof(previous), previous);
    const bool addsBuzz = buzzFolder && *buzzFolder && previousLength < sizeof(previous) &&
                          SetDllDirectoryA(buzzFolder);
    // No box of the system's own for a DLL that is missing or broken: the caller says why.
    const UINT oldMode = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    SetLastError(ERROR_SUCCESS);
    HMODULE module = LoadLibraryExA(path, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    error = module ? ERROR_SUCCESS : GetLastError();
    SetErrorMode(oldMode);
    if (addsBuzz)
        SetDllDirectoryA(previousLength > 0 ? previous : nullptr);
    return module;
}
