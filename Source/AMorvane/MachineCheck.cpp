/*
 * Tries a DLL by opening it with openMachineFile and keeps only the verdict and its reason.
 */
#include "MachineCheck.h"

#include "CBuzzDsplib.h"
#include "MachineFile.h"

void prepareMachineChecks(const char *buzzFolder)
{
    CBuzzDsplib::ensureLoaded(buzzFolder);
}

bool checkMachineFile(const char *path, const char *buzzFolder, CMachineProblem &problem)
{
    HMODULE module = nullptr;
    const CMachineInfo *info = nullptr;
    const bool loadable = openMachineFile(path, buzzFolder, module, info, problem);
    // The handle is tested, not the verdict: a refused DLL can still be open.
    if (module && problem.kind() != MachineProblemKind::Faulted)
        FreeLibrary(module);
    return loadable;
}
