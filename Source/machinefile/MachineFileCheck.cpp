/*
 * Judges a DLL from its bytes without loading it, stopping at the first thing that rules it out.
 * The file is read into memory and parsed into PeFacts, which then go through a chain of tests:
 * plug-in or not, shape and processor, GetInfo, and last the imports. The test that fails writes
 * its reason into the caller's CMachineProblem; a file that passes leaves it cleared.
 */
#include "MachineFileCheck.h"

#include "ImportSearch.h"

#include <windows.h>

#include <cstring>

namespace
{
constexpr const char *kDsplibName = "dsplib.dll";
// Our plug-ins' module names, the start of every file name they are given.
constexpr const char *kOurModuleNames[] = {"OrvaleVst", "MorvaneVst"};

bool readPrefix(HANDLE file, std::vector<uint8_t> &bytes)
{
    LARGE_INTEGER size;
    if (!GetFileSizeEx(file, &size) || size.QuadPart < 0)
        return false;
    // The cap keeps `wanted` at 64 MiB or less, so the DWORD cast in the loop loses nothing.
    const size_t wanted = (uint64_t)size.QuadPart < kMaxPeFileBytes ? (size_t)size.QuadPart : kMaxPeFileBytes;
    bytes.resize(wanted);
    size_t done = 0;
    while (done < wanted)
    {
        DWORD got = 0;
        if (!ReadFile(file, bytes.data() + done, (DWORD)(wanted - done), &got, nullptr) || got == 0)
            break;
        done += got;
    }
    // A read that fails or ends early leaves just the bytes that came, and readPeFacts judges
    // those.
    bytes.resize(done);
    return true;
}

bool checkDsplib(const char *path, const PeImport &import, const CDsplibFacts &dsplib, CMachineProblem &problem)
{
    char text[CMachineProblem::kTextSize];
    if (!dsplib.isLoaded())
    {
        dsplib.describeMissing(text, sizeof(text));
        problem.setNoDsplib(path, text);
        return false;
    }
    // The list holds names alone: an import by ordinal adds nothing to it.
    for (const std::string &function : import.functions)
    {
        if (dsplib.exports(function.c_str()))
            continue;
        dsplib.loadedPath(text, sizeof(text));
        problem.setMissingDsplibFunction(path, function.c_str(), text);
        return false;
    }
    return true;
}

bool checkImports(const char *path, const PeFacts &facts, const char *buzzFolder, const CDsplibFacts &dsplib,
                  CMachineProblem &problem)
{
    for (const PeImport &import : facts.imports)
    {
        // Not searched for on disk: the copy the loading side holds is the one that must have the
        // functions.
        if (_stricmp(import.dll.c_str(), kDsplibName) == 0)
        {
            if (!checkDsplib(path, import, dsplib, problem))
                return false;
            continue;
        }
        if (findImportedDll(import.dll.c_str(), path, buzzFolder) == ImportPlace::Nowhere)
        {
            problem.setMissingDll(path, import.dll.c_str(), buzzFolder);
            return false;
        }
    }
    return true;
}
} // namespace

bool readPeFile(const char *path, PeFacts &facts)
{
    facts = PeFacts();
    HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    std::vector<uint8_t> bytes;
    const bool read = readPrefix(file, bytes);
    CloseHandle(file);
    if (read)
        readPeFacts(bytes.data(), bytes.size(), facts);
    // True says the bytes were read, not that they are a module; facts.shape tells that.
    return read;
}

bool isOurPluginName(const char *fileName)
{
    if (!fileName)
        return false;
    // Only the start is compared, case aside, so "orvalevst (2).dll" counts as ours.
    for (const char *module : kOurModuleNames)
        if (_strnicmp(fileName, module, std::strlen(module)) == 0)
            return true;
    return false;
}

bool checkMachineFile(const char *path, const char *buzzFolder, const CDsplibFacts &dsplib,
                      CMachineProblem &problem)
{
    problem.clear();
    PeFacts facts;
    if (!path || !readPeFile(path, facts))
    {
        problem.setUnreadable(path);
        return false;
    }
    // Ours first: a 64-bit copy of a plug-in is better known as a plug-in than as 64-bit.
    if (isOurPluginName(fileNameOf(path)) || facts.exportsPluginEntry)
    {
        problem.setOurPlugin(path);
        return false;
    }
    if (problem.setFromShape(path, facts))
        return false;
    // The shape is Module by now, so the export names were read to their end and a false flag
    // means the name is absent.
    if (!facts.exportsGetInfo)
    {
        problem.setNoGetInfo(path);
        return false;
    }
    return checkImports(path, facts, buzzFolder, dsplib, problem);
}
