/*
 * Makes an empty folder for a test and deletes it with its contents afterwards. Paths are kept as
 * UTF-8 and widened for each Windows call. The constructor clears leftovers of the same name
 * first, since creating a folder that exists fails.
 */
#include "TempFolder.h"

#include "TestPaths.h"
#include "WideText.h"

#include <windows.h>

namespace
{
void removeTree(const std::wstring &path)
{
    WIN32_FIND_DATAW item;
    HANDLE listing = FindFirstFileW((path + L"\\*").c_str(), &item);
    if (listing != INVALID_HANDLE_VALUE)
    {
        do
        {
            const std::wstring name = item.cFileName;
            // These entries mean the folder itself and its parent; following them would recurse
            // without end or delete outside the tree.
            if (name == L"." || name == L"..")
                continue;
            if (item.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                removeTree(path + L"\\" + name);
            else
                DeleteFileW((path + L"\\" + name).c_str());
        } while (FindNextFileW(listing, &item));
        FindClose(listing);
    }
    // Windows removes only empty folders, so this comes last, after the listing is closed.
    RemoveDirectoryW(path.c_str());
}
} // namespace

CTempFolder::CTempFolder(const std::string &name)
{
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    m_path = narrow(temp) + "quarnel-" + std::to_string(GetCurrentProcessId()) + "-" + name;
    removeTree(widen(m_path));
    m_bMade = CreateDirectoryW(widen(m_path).c_str(), nullptr) != 0;
}

CTempFolder::~CTempFolder()
{
    removeTree(widen(m_path));
}

bool CTempFolder::addBuilt(const char *builtName) const
{
    return CopyFileW(widen(binaryPath(builtName)).c_str(), widen(file(builtName)).c_str(), FALSE) != 0;
}
