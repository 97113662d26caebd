/*
 * Finds the first import that this process could not resolve, by reading the module's import table
 * and asking Windows for each DLL by name. Nothing is loaded on the way.
 */
#include "MissingImport.h"

#include "FileBytes.h"
#include "WideText.h"

#include <windows.h>

namespace
{
// Where a load of the module looks: the module's folder, then the usual order (the program's
// folder, the system folders, PATH).
bool findable(const std::string &name, const std::string &moduleFolder)
{
    const std::wstring wide = widen(name);
    wchar_t found[MAX_PATH];
    // A DLL already in the process counts as found, wherever it came from. SearchPathW returns 0
    // only when it fails, so its result alone decides and `found` is never read.
    return GetModuleHandleW(wide.c_str()) ||
           SearchPathW(widen(moduleFolder).c_str(), wide.c_str(), nullptr, MAX_PATH, found, nullptr) ||
           SearchPathW(nullptr, wide.c_str(), nullptr, MAX_PATH, found, nullptr);
}
} // namespace

std::string folderOf(const std::string &path)
{
    const size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

bool readModuleFacts(const std::string &modulePath, PeFacts &facts, std::vector<uint8_t> &bytes)
{
    std::string ignored;
    if (!readFileBytes(modulePath, kMaxPeFileBytes, bytes, ignored))
        return false;
    readPeFacts(bytes.data(), bytes.size(), facts);
    // readPeFacts's own result is passed over: a truncated or damaged file still counts if its
    // processor was read.
    return facts.machine != 0;
}

std::string firstMissingImport(const std::string &modulePath)
{
    std::vector<uint8_t> bytes;
    PeFacts facts;
    if (!readModuleFacts(modulePath, facts, bytes))
        return std::string();
    const std::string folder = folderOf(modulePath);
    // For a damaged module these are the imports read before the damage.
    for (const PeImport &import : facts.imports)
        if (!findable(import.dll, folder))
            return import.dll;
    return std::string();
}
