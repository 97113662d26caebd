/*
 * Builds paths from the running program's own folder, so the current directory does not matter.
 */
#include "TestPaths.h"

#include <windows.h>

std::string binaryFolder()
{
    char path[MAX_PATH] = {};
    DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string folder(path, length);
    size_t slash = folder.find_last_of("\\/");
    // Keeps the slash: "C:\t\a.exe" gives "C:\t\", ready for a name.
    return slash == std::string::npos ? std::string() : folder.substr(0, slash + 1);
}

std::string binaryPath(const char *fileName)
{
    return binaryFolder() + fileName;
}

std::string standinDsplibPath()
{
    return binaryFolder() + "dsplib-standin\\dsplib.dll";
}
