// The machines the deliverable can host: every DLL of its Gear folder that answers GetInfo.
// One per process, shared by all editors; scanned once.
#pragma once

struct MachineEntry
{
    char szPath[256];      // the scanned folder and the file name
    char szFileName[256];  // as the directory listing gives it
};

class CMachineDatabase
{
public:
    static constexpr int kMaxEntries = 256;

    CMachineDatabase();
    virtual ~CMachineDatabase();

    // User-interface thread. Loads and releases every DLL of the folder, once; false only for
    // a missing or empty directory.
    bool Scan(const char *directory);
    const MachineEntry *GetEntry(int index) const;
    int FindByFileName(const char *fileName) const;

    int m_nCount;
    MachineEntry *m_pEntries[kMaxEntries];

private:
    bool isMachine(const char *path) const;
    void addEntry(const char *folder, const char *fileName);
};
