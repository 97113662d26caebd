#include "GearFolder.h"

#include "WideText.h"

#include <windows.h>

#include <algorithm>
#include <cwchar>

namespace
{
bool isFolder(const std::string &path)
{
    DWORD attributes = GetFileAttributesW(widen(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool endsWithDll(const wchar_t *name)
{
    const size_t length = wcslen(name);
    return length > 4 && lstrcmpiW(name + length - 4, L".dll") == 0;
}

// By name, case aside, as Windows lists them.
std::vector<SweepMachine> listMachines(const std::string &gear, const char *folder, bool effect)
{
    std::vector<SweepMachine> machines;
    WIN32_FIND_DATAW item;
    HANDLE listing = FindFirstFileW(widen(gear + "\\" + folder + "\\*.dll").c_str(), &item);
    if (listing == INVALID_HANDLE_VALUE)
        return machines;
    do
    {
        item.cFileName[MAX_PATH - 1] = 0;
        if (!(item.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && endsWithDll(item.cFileName))
            machines.push_back({folder, narrow(item.cFileName), effect});
    } while (FindNextFileW(listing, &item));
    FindClose(listing);
    std::sort(machines.begin(), machines.end(), [](const SweepMachine &a, const SweepMachine &b) {
        return lstrcmpiW(widen(a.name).c_str(), widen(b.name).c_str()) < 0;
    });
    return machines;
}

bool fullPath(const std::string &folder, std::string &path)
{
    wchar_t full[MAX_PATH] = {};
    DWORD length = GetFullPathNameW(widen(folder).c_str(), MAX_PATH, full, nullptr);
    if (length == 0 || length >= MAX_PATH)
        return false;
    path = narrow(full);
    while (path.size() > 3 && (path.back() == '\\' || path.back() == '/'))
        path.pop_back();
    return true;
}
} // namespace

bool existingFolder(const std::string &folder, std::string &path)
{
    return fullPath(folder, path) && isFolder(path);
}

bool readGearFolder(const std::string &folder, GearFolder &gear, std::string &error)
{
    if (!existingFolder(folder, gear.path))
    {
        error = folder + " is not a folder";
        return false;
    }
    const size_t slash = gear.path.find_last_of("\\/");
    if (slash == std::string::npos || slash < 2 || lstrcmpiA(gear.path.c_str() + slash + 1, "Gear") != 0)
    {
        error = gear.path + " is not a Gear folder: the plug-ins find machines only below a folder named Gear";
        return false;
    }
    gear.mainDirectory = gear.path.substr(0, slash);
    if (!isFolder(gear.path + "\\Generators") && !isFolder(gear.path + "\\Effects"))
    {
        error = gear.path + " holds neither a Generators nor an Effects folder";
        return false;
    }
    gear.machines = listMachines(gear.path, "Generators", false);
    std::vector<SweepMachine> effects = listMachines(gear.path, "Effects", true);
    gear.machines.insert(gear.machines.end(), effects.begin(), effects.end());
    return true;
}
