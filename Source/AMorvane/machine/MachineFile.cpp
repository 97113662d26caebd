/*
 * Opens a machine DLL in stages, each of which can refuse it with a reason: the file check, the
 * load, the GetInfo call and the machine type. The file check asks about the DSP library through
 * CLoadedDsplibFacts, which forwards to CBuzzDsplib, so that library is loaded first.
 */
#include "MachineFile.h"

#include "CBuzzDsplib.h"
#include "Deliverable.h"
#include "FaultText.h"
#include "MachineLibrary.h"

bool CLoadedDsplibFacts::isLoaded() const
{
    return CBuzzDsplib::module() != nullptr;
}

bool CLoadedDsplibFacts::exports(const char *decoratedName) const
{
    return CBuzzDsplib::exports(decoratedName);
}

void CLoadedDsplibFacts::describeMissing(char *text, int size) const
{
    CBuzzDsplib::describeMissing(text, size);
}

void CLoadedDsplibFacts::loadedPath(char *text, int size) const
{
    CBuzzDsplib::loadedPath(text, size);
}

namespace
{
// Machines of a type Buzz never defined are left to the folder they were put in.
bool typeFits(int machineType)
{
    // Refuses only the opposite kind: an instrument build turns away MT_EFFECT and lets any other
    // value through.
    return machineType != (deliverable::kIsInstrument ? MT_EFFECT : MT_GENERATOR);
}
} // namespace

bool openMachineFile(const char *path, const char *buzzFolder, HMODULE &module, const CMachineInfo *&info,
                     CMachineProblem &problem)
{
    module = nullptr;
    info = nullptr;
    // Machines that import Buzz's library load only once it is.
    CBuzzDsplib::ensureLoaded(buzzFolder);
    // Comes before the load because loading a DLL already runs its start-up code.
    if (!checkMachineFile(path, buzzFolder, CLoadedDsplibFacts(), problem))
        return false;
    DWORD error = 0;
    module = loadMachineLibrary(path, buzzFolder, error);
    if (!module)
    {
        problem.setLoadFailed(path, error);
        return false;
    }
    GetInfoProc getInfo = reinterpret_cast<GetInfoProc>(reinterpret_cast<void *>(GetProcAddress(module, "GetInfo")));
    const CMachineInfo *described = nullptr;
    MachineFaultRecord fault;
    // Without a GetInfo export nothing is called, and the case is reported below.
    if (getInfo && !crossBoundary([&] { described = getInfo(); }, fault))
    {
        // The module stays loaded: freeing it would run its code again.
        char text[CMachineProblem::kTextSize];
        describeFault(text, sizeof(text), module, "GetInfo", fault, g_szFaultRefusedMachine);
        problem.setFaulted(text);
        return false;
    }
    // The order matters: `described` is read for its type only once it is known not to be null. In
    // all these refusals `module` stays set for the caller to release.
    if (!getInfo)
        problem.setNoGetInfo(path);
    else if (!described)
        problem.setNullInfo(path);
    else if (!typeFits(described->Type))
        problem.setWrongType(path, described->Type == MT_GENERATOR);
    else
        info = described;
    return info != nullptr;
}
