#include "DsplibModule.h"

#include "WideText.h"

#include <windows.h>

std::string loadedDsplibPath()
{
    HMODULE module = GetModuleHandleW(widen(kDsplibFileName).c_str());
    wchar_t path[MAX_PATH] = {};
    DWORD length = module ? GetModuleFileNameW(module, path, MAX_PATH) : 0;
    return length > 0 && length < MAX_PATH ? narrow(path) : std::string();
}

bool preloadDsplib(const std::string &path, std::string &error)
{
    // No box of the system's own for a missing or broken file: the caller says it.
    UINT oldMode = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    HMODULE module = LoadLibraryExW(widen(path).c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    DWORD code = GetLastError();
    SetErrorMode(oldMode);
    if (module)
        return true;
    error = "cannot load Buzz's DSP library " + path + " (error " + std::to_string(code) + ")";
    return false;
}
