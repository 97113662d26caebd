// The DLLs of the deliverable's Gear folder: each one a machine it can host, or one it cannot,
// with the reason in the words every load gives. One per process, shared by all editors;
// scanned once.
#pragma once

#include "MachineProblem.h"

struct MachineEntry
{
    char szPath[256];      // the scanned folder and the file name
    char szFileName[256];  // as the directory listing gives it
    bool bLoadable;
    char szReason[CMachineProblem::kTextSize];  // why it is not loadable; "" when it is
};

class CMachineDatabase
{
public:
    static constexpr int kMaxEntries = 256;

    CMachineDatabase();
    virtual ~CMachineDatabase();

    // User-interface thread. Checks, loads and releases every DLL of the folder as a load
    // does, once; false only for a missing or empty directory.
    bool Scan(const char *directory);
    const MachineEntry *GetEntry(int index) const;
    int FindByFileName(const char *fileName) const;

    int m_nCount;
    MachineEntry *m_pEntries[kMaxEntries];

private:
    static void checkMachine(MachineEntry &entry, const char *directory);
    void addEntry(const char *directory, const char *folder, const char *fileName);
};
