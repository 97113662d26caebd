#include "LoadFailure.h"

#include "FileBytes.h"
#include "HostBitness.h"
#include "PeFile.h"
#include "WideText.h"

#include <windows.h>

namespace
{
constexpr const char *kDsplib = "dsplib.dll";

std::string folderOf(const std::string &path)
{
    const size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

std::string programFolder()
{
    wchar_t path[MAX_PATH] = {};
    DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    return length < MAX_PATH ? folderOf(narrow(path)) : std::string();
}

// Where the plug-in's load looked: the plug-in's folder, then the usual order (the program's
// folder, the system folders, PATH).
bool findable(const std::string &name, const std::string &pluginFolder)
{
    const std::wstring wide = widen(name);
    wchar_t found[MAX_PATH];
    return GetModuleHandleW(wide.c_str()) ||
           SearchPathW(widen(pluginFolder).c_str(), wide.c_str(), nullptr, MAX_PATH, found, nullptr) ||
           SearchPathW(nullptr, wide.c_str(), nullptr, MAX_PATH, found, nullptr);
}

bool sameName(const std::string &a, const char *b)
{
    return lstrcmpiW(widen(a).c_str(), widen(b).c_str()) == 0;
}

std::string missingDependency(const std::string &dllPath, const PeFacts &facts)
{
    const std::string pluginFolder = folderOf(dllPath);
    for (const PeImport &import : facts.imports)
    {
        const std::string &name = import.dll;
        if (findable(name, pluginFolder))
            continue;
        std::string text = "it needs " + name + ", which is neither beside the plug-in (" + pluginFolder +
                           ") nor beside the host (" + programFolder() + ") nor in a folder on PATH";
        if (sameName(name, kDsplib))
            text += std::string("; dsplib.dll comes with Buzz: copy it from Buzz's folder beside ") + kHostFileName +
                    ", or add Buzz's folder to PATH";
        return text;
    }
    return "a DLL it needs, or one that DLL needs in turn, is missing";
}

// A 32-bit plug-in reaches a 64-bit host through the 64-bit plug-in of its kind.
constexpr const char *kUseTheBridge =
    "; a 64-bit host loads the 64-bit plug-ins OrvaleVst64.dll and MorvaneVst64.dll, which run the 32-bit "
    "plug-in of their kind beside them";

std::string notOurBitsDll(const PeFacts &facts, bool read)
{
    std::string text = std::string("it is not a ") + kHostBits + " Windows DLL";
    if (read && facts.machine == 0)
        text += ": it is no Windows module at all";
    else if (read && facts.machine != kHostPeMachine)
    {
        text += std::string(": it is built for ") + machineName(facts.machine) + ", and " + kHostName + " is a " +
                kHostBits + " host that loads " + kHostBits + " plug-ins only";
        if (kHostIs64Bit && facts.machine == kPeMachineI386)
            text += kUseTheBridge;
    }
    return text;
}

// True once the file header was read: its processor is known, whatever follows it.
bool readFacts(const std::string &dllPath, std::vector<uint8_t> &bytes, PeFacts &facts)
{
    std::string ignored;
    if (!readFileBytes(dllPath, kMaxPeFileBytes, bytes, ignored))
        return false;
    readPeFacts(bytes.data(), bytes.size(), facts);
    return facts.machine != 0;
}
} // namespace

std::string explainLoadFailure(const std::string &dllPath, unsigned long errorCode)
{
    std::string text = "cannot load " + dllPath + " (error " + std::to_string(errorCode) + ")";
    std::vector<uint8_t> bytes;
    PeFacts facts;
    const bool read = readFacts(dllPath, bytes, facts);
    // Windows says 126 for a missing plug-in as well as for a missing dependency.
    if (GetFileAttributesW(widen(dllPath).c_str()) == INVALID_FILE_ATTRIBUTES)
        return text + ": there is no such file";
    switch (errorCode)
    {
    case ERROR_MOD_NOT_FOUND:
        return text + ": " + (read ? missingDependency(dllPath, facts) : "a DLL it needs is missing");
    case ERROR_BAD_EXE_FORMAT:
        return text + ": " + notOurBitsDll(facts, read || !bytes.empty());
    }
    return text;
}

std::string otherProcessorReason(const std::string &dllPath)
{
    std::vector<uint8_t> bytes;
    PeFacts facts;
    if (!readFacts(dllPath, bytes, facts) || facts.machine == kHostPeMachine)
        return std::string();
    return notOurBitsDll(facts, true);
}
