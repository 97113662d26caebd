// Where a DLL that a machine imports is found when the machine is loaded as Buzz loads it: a
// module of that name already in the process, then the machine's own folder, Buzz's main
// folder, the system and Windows folders and the folders on PATH. The names of API sets
// ("api-ms-...", "ext-ms-...") are the system's own and count as found.
#pragma once

enum class ImportPlace
{
    Loaded,
    BesideMachine,
    BuzzFolder,
    SystemFolder,
    WindowsFolder,
    Path,
    ApiSet,
    Nowhere,
};

// machinePath: the machine DLL's full path; buzzFolder may be null or empty.
ImportPlace findImportedDll(const char *dllName, const char *machinePath, const char *buzzFolder);

bool isApiSetName(const char *dllName);
