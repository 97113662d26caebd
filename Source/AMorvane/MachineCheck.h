// The catalogue's question of a DLL in the Gear folder: is it a machine this plug-in loads? It is
// answered as a load opens the DLL, so a listed machine loads and a refused one says why in the
// load's own words.
#pragma once

#include "MachineProblem.h"

// User-interface thread, before a folder's DLLs are checked: Buzz's DSP library, from
// `buzzFolder` where it is there.
void prepareMachineChecks(const char *buzzFolder);
// User-interface thread. False with the reason in `problem`. The DLL is released again, unless
// its GetInfo faulted: freeing it would run its code again.
bool checkMachineFile(const char *path, const char *buzzFolder, CMachineProblem &problem);
