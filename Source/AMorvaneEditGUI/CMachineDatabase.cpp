#include "CMachineDatabase.h"

#include "Deliverable.h"
#include "MachineCheck.h"

#include <cstdio>
#include <cstring>
#include <new>

namespace
{
constexpr int kTextSize = 256;

// folder + tail into a 256-byte buffer; false when it does not fit, never cut short.
bool joinPath(char *out, const char *folder, const char *tail)
{
    int written = std::snprintf(out, kTextSize, "%s%s", folder, tail);
    return written >= 0 && written < kTextSize;
}
} // namespace

CMachineDatabase::CMachineDatabase() : m_nCount(-1), m_pEntries() {}

CMachineDatabase::~CMachineDatabase()
{
    // Slots never filled are null from the constructor, so deleting them does nothing.
    for (MachineEntry *entry : m_pEntries)
        delete entry;
}

bool CMachineDatabase::Scan(const char *directory)
{
    if (!directory || !*directory)
        return false;
    if (m_nCount != -1)
        return true;
    m_nCount = 0;
    // Machines that import Buzz's library load only once it is, and its functions are what
    // their imports are checked against.
    prepareMachineChecks(directory);
    // A directory too long to name its machines in 256 bytes holds none we could load.
    char folder[kTextSize], pattern[kTextSize];
    if (!joinPath(folder, directory, deliverable::kGearFolder) || !joinPath(pattern, folder, "*.dll"))
        return true;
    WIN32_FIND_DATAA item;
    HANDLE listing = FindFirstFileA(pattern, &item);
    if (listing == INVALID_HANDLE_VALUE)
        return true;
    do
    {
        if (!(item.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            addEntry(directory, folder, item.cFileName);
    } while (m_nCount < kMaxEntries && FindNextFileA(listing, &item));
    FindClose(listing);
    return true;
}

void CMachineDatabase::checkMachine(MachineEntry &entry, const char *directory)
{
    CMachineProblem problem;
    entry.bLoadable = checkMachineFile(entry.szPath, directory, problem);
    std::snprintf(entry.szReason, sizeof(entry.szReason), "%s", problem.text());
}

// Names or paths that do not fit their 256 bytes are left out rather than cut short.
void CMachineDatabase::addEntry(const char *directory, const char *folder, const char *fileName)
{
    char path[kTextSize];
    if (std::strlen(fileName) >= kTextSize || !joinPath(path, folder, fileName))
        return;
    MachineEntry *entry = new (std::nothrow) MachineEntry;
    if (!entry)
        return;
    std::snprintf(entry->szPath, sizeof(entry->szPath), "%s", path);
    std::snprintf(entry->szFileName, sizeof(entry->szFileName), "%s", fileName);
    checkMachine(*entry, directory);
    m_pEntries[m_nCount++] = entry;
}

const MachineEntry *CMachineDatabase::GetEntry(int index) const
{
    return (index >= 0 && index < m_nCount) ? m_pEntries[index] : nullptr;
}

int CMachineDatabase::FindByFileName(const char *fileName) const
{
    if (!fileName)
        return -1;
    for (int i = 0; i < m_nCount; ++i)
        if (std::strcmp(m_pEntries[i]->szFileName, fileName) == 0)
            return i;
    return -1;
}
