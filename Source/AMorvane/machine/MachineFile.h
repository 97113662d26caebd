// A machine DLL opened the way the plug-in opens one, for a load and for the catalogue alike:
// its file's headers and imports are checked first, then it is loaded as Buzz loads it, and
// its GetInfo must describe a machine of this plug-in's kind. Every refusal says why in the
// same words, wherever the DLL shows.
#pragma once

#include "MachineFileCheck.h"
#include "MachineInterface.h"

#include <windows.h>

// The DSP library the plug-in loaded, as the file check asks about it.
class CLoadedDsplibFacts : public CDsplibFacts
{
public:
    bool isLoaded() const override;
    bool exports(const char *decoratedName) const override;
    void describeMissing(char *text, int size) const override;
    void loadedPath(char *text, int size) const override;
};

// User-interface thread. False with the reason in `problem`. `module` gets the library
// whenever it was loaded, machine or not, and the caller releases it; `info` the machine's
// description once it is one of this plug-in's kind.
bool openMachineFile(const char *path, const char *buzzFolder, HMODULE &module, const CMachineInfo *&info,
                     CMachineProblem &problem);
