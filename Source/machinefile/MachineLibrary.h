// Loads a machine DLL the way Buzz does: the DLLs it imports are looked for beside it first,
// then in Buzz's main folder, then where Windows usually looks. Buzz's folder is on the search
// path for this one load only; the process's own setting is put back at once.
#pragma once

#include <windows.h>

// path: the machine's full path. Null on failure, with the system's error code in `error`.
HMODULE loadMachineLibrary(const char *path, const char *buzzFolder, DWORD &error);
