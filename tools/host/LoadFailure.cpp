/*
 * Turns a failed or refused load of a DLL into a sentence that says what is wrong.
 * explainLoadFailure starts from the Windows error code, checks that the file is there, and then
 * asks either missingDependency, which names the first import not found, or notOurBitsDll, which
 * compares the module's processor with the host's. otherProcessorReason gives the second answer
 * without needing an error code. No state is kept between calls.
 */
#include "LoadFailure.h"

#include "DsplibModule.h"
#include "HostBitness.h"
#include "MissingImport.h"
#include "WideText.h"

#include <windows.h>

namespace
{
std::string programFolder()
{
    wchar_t path[MAX_PATH] = {};
    DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    // A path too long for the buffer returns MAX_PATH itself, and the cut path could name a wrong
    // folder, so the result is empty then.
    return length < MAX_PATH ? folderOf(narrow(path)) : std::string();
}

bool sameName(const std::string &a, const char *b)
{
    // Windows file names ignore case, so DSPLIB.dll in an import table must match too.
    return lstrcmpiW(widen(a).c_str(), widen(b).c_str()) == 0;
}

std::string missingDependency(const std::string &dllPath)
{
    const std::string name = firstMissingImport(dllPath);
    if (name.empty())
        return "a DLL it needs, or one that DLL needs in turn, is missing";
    std::string text = "it needs " + name + ", which is neither beside the plug-in (" + folderOf(dllPath) +
                       ") nor beside the host (" + programFolder() + ") nor in a folder on PATH";
    // Our plug-ins take Buzz's library from Buzz's folder as they run: one that imports it is an
    // earlier build, or a machine given as a plug-in.
    if (sameName(name, kDsplibFileName))
        text += "; dsplib.dll is Buzz's own and stays in Buzz's folder: the plug-ins of this version do not "
                "import it, they load it from the Buzz folder that Quarnel.INI names, so this DLL is an earlier "
                "build of them or no plug-in of ours";
    return text;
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
} // namespace

std::string explainLoadFailure(const std::string &dllPath, unsigned long errorCode)
{
    std::string text = "cannot load " + dllPath + " (error " + std::to_string(errorCode) + ")";
    std::vector<uint8_t> bytes;
    PeFacts facts;
    const bool read = readModuleFacts(dllPath, facts, bytes);
    // Windows says 126 for a missing plug-in as well as for a missing dependency.
    if (GetFileAttributesW(widen(dllPath).c_str()) == INVALID_FILE_ATTRIBUTES)
        return text + ": there is no such file";
    switch (errorCode)
    {
    case ERROR_MOD_NOT_FOUND:
        return text + ": " + (read ? missingDependency(dllPath) : "a DLL it needs is missing");
    case ERROR_BAD_EXE_FORMAT:
        // Bytes without facts still count as read, so a file that is no module is told apart from
        // one that gave no bytes.
        return text + ": " + notOurBitsDll(facts, read || !bytes.empty());
    }
    return text;
}

// An empty result means no objection, which covers a file whose facts cannot be read as well as
// one built for this host's processor.
std::string otherProcessorReason(const std::string &dllPath)
{
    std::vector<uint8_t> bytes;
    PeFacts facts;
    if (!readModuleFacts(dllPath, facts, bytes) || facts.machine == kHostPeMachine)
        return std::string();
    return notOurBitsDll(facts, true);
}
