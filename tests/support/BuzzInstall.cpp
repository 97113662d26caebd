/*
 * Builds a temporary directory tree on disk and deletes it again. The constructor makes the
 * folders and copies the shared DLLs in, add and addFolder put more there, and the destructor
 * empties the tree through removeTree.
 */
#include "BuzzInstall.h"

#include "TestPaths.h"

#include <windows.h>

#include <atomic>

BuzzInstall::BuzzInstall(BuzzDsplib dsplib)
{
    char temp[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, temp);
    // Two made within one tick of the clock get folders of their own.
    static std::atomic<int> s_made{0};
    // GetTempPathA ends its path with a backslash; process 1234 at tick 5000 making its second
    // gets "quarnel-buzz-1234-5000-2".
    m_main = std::string(temp) + "quarnel-buzz-" + std::to_string(GetCurrentProcessId()) + "-" +
             std::to_string(GetTickCount()) + "-" + std::to_string(++s_made);
    // CreateDirectoryA makes one level only, so parents come first.
    CreateDirectoryA(m_main.c_str(), nullptr);
    CreateDirectoryA((m_main + "\\Gear").c_str(), nullptr);
    CreateDirectoryA((m_main + "\\Gear\\Generators").c_str(), nullptr);
    CreateDirectoryA((m_main + "\\Gear\\Effects").c_str(), nullptr);
    if (dsplib == BuzzDsplib::Standin)
        CopyFileA(standinDsplibPath().c_str(), dsplibPath().c_str(), FALSE);
    // The probe machines' shared log, where a Buzz installation keeps the DLLs its machines share.
    CopyFileA(binaryPath("ProbeLog.dll").c_str(), (m_main + "\\ProbeLog.dll").c_str(), FALSE);
}

BuzzInstall::~BuzzInstall()
{
    // Windows won't delete a DLL that is still loaded, so its users must release it first.
    removeTree(m_main);
}

bool BuzzInstall::add(const std::string &folder, const char *builtDll, const std::string &installedName)
{
    // The folder must end in a backslash; an existing file of that name is overwritten.
    return CopyFileA(binaryPath(builtDll).c_str(), (folder + installedName).c_str(), FALSE) != 0;
}

bool BuzzInstall::addFolder(const std::string &path)
{
    // Also false when the folder already exists.
    return CreateDirectoryA(path.c_str(), nullptr) != 0;
}

void BuzzInstall::removeTree(const std::string &path)
{
    WIN32_FIND_DATAA item;
    HANDLE listing = FindFirstFileA((path + "\\*").c_str(), &item);
    if (listing != INVALID_HANDLE_VALUE)
    {
        do
        {
            std::string name = item.cFileName;
            // Following these would recurse without end or climb out of the tree.
            if (name == "." || name == "..")
                continue;
            std::string child = path + "\\" + name;
            if (item.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                removeTree(child);
            else
                DeleteFileA(child.c_str());
        } while (FindNextFileA(listing, &item));
        // An open search handle would keep the directory from going.
        FindClose(listing);
    }
    // Succeeds only on an empty directory, hence children first.
    RemoveDirectoryA(path.c_str());
}
