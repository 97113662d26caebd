/*
 * Works out where a DLL that a machine imports would be found, without loading it. findImportedDll
 * tries the name against one place after another and reports the first that matches. The folder
 * checks all end in isFileIn, which builds a path and asks the system whether a file is there. A
 * hit therefore means only that a file of that name exists, not that it would load.
 */
#include "ImportSearch.h"

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <vector>

namespace
{
// Windows' own limit for an environment variable.
constexpr DWORD kMaxPathVariable = 32767;

bool startsWithNoCase(const char *text, const char *prefix)
{
    const size_t length = std::strlen(prefix);
    return std::strlen(text) >= length && CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, text, (int)length,
                                                         prefix, (int)length) == CSTR_EQUAL;
}

// A file `name` in the first `length` characters of `folder`.
bool isFileIn(const char *folder, size_t length, const char *name)
{
    // Trailing separators go, since the format adds its own: "C:\" becomes "C:" and then
    // "C:\name". A folder of nothing but separators ends at length 0 and is refused.
    while (length > 0 && (folder[length - 1] == '\\' || folder[length - 1] == '/'))
        --length;
    char path[MAX_PATH];
    if (length == 0 || length > MAX_PATH)
        return false;
    int written = std::snprintf(path, sizeof(path), "%.*s\\%s", (int)length, folder, name);
    // snprintf returns the length the full text needs, so a path that was cut short is refused,
    // not looked up under a wrong name.
    if (written <= 0 || written >= (int)sizeof(path))
        return false;
    DWORD attributes = GetFileAttributesA(path);
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool isFileInFolder(const char *folder, const char *name)
{
    return folder && *folder && isFileIn(folder, std::strlen(folder), name);
}

bool isFileBesideMachine(const char *machinePath, const char *name)
{
    const char *slash = machinePath ? std::strrchr(machinePath, '\\') : nullptr;
    const char *forward = machinePath ? std::strrchr(machinePath, '/') : nullptr;
    // The later separator ends the folder, whichever kind it is; a path with neither gives no
    // folder and the answer is false.
    if (forward > slash)
        slash = forward;
    return slash && isFileIn(machinePath, (size_t)(slash - machinePath), name);
}

bool isInSystemFolder(const char *name, UINT (WINAPI *folderOf)(LPSTR, UINT))
{
    char folder[MAX_PATH];
    UINT length = folderOf(folder, sizeof(folder));
    // On success the length leaves out the terminator; a buffer too small returns the size needed,
    // which the second test rejects.
    return length > 0 && length < sizeof(folder) && isFileIn(folder, length, name);
}

bool isOnPath(const char *name)
{
    std::vector<char> path(kMaxPathVariable + 1, '\0');
    DWORD length = GetEnvironmentVariableA("PATH", path.data(), (DWORD)path.size());
    if (length == 0 || length >= path.size())
        return false;
    for (const char *start = path.data(); *start;)
    {
        const char *end = std::strchr(start, ';');
        size_t span = end ? (size_t)(end - start) : std::strlen(start);
        const char *folder = start;
        // An entry may be quoted; the quotes are no part of the folder name.
        if (span >= 2 && folder[0] == '"' && folder[span - 1] == '"')
        {
            ++folder;
            span -= 2;
        }
        if (isFileIn(folder, span, name))
            return true;
        // Past the semicolon, or onto the terminator after the last entry, which ends the loop.
        // Empty entries have span 0 and never match.
        start = end ? end + 1 : start + span;
    }
    return false;
}
} // namespace

bool isApiSetName(const char *dllName)
{
    return dllName && (startsWithNoCase(dllName, "api-ms-") || startsWithNoCase(dllName, "ext-ms-"));
}

ImportPlace findImportedDll(const char *dllName, const char *machinePath, const char *buzzFolder)
{
    if (!dllName || !*dllName)
        return ImportPlace::Nowhere;
    if (isApiSetName(dllName))
        return ImportPlace::ApiSet;
    // Asks about this process only, and takes no reference on the module.
    if (GetModuleHandleA(dllName))
        return ImportPlace::Loaded;
    // From here on the order decides the answer: a DLL both beside the machine and on PATH is
    // reported as BesideMachine.
    if (isFileBesideMachine(machinePath, dllName))
        return ImportPlace::BesideMachine;
    if (isFileInFolder(buzzFolder, dllName))
        return ImportPlace::BuzzFolder;
    if (isInSystemFolder(dllName, GetSystemDirectoryA))
        return ImportPlace::SystemFolder;
    if (isInSystemFolder(dllName, GetWindowsDirectoryA))
        return ImportPlace::WindowsFolder;
    return isOnPath(dllName) ? ImportPlace::Path : ImportPlace::Nowhere;
}
