// Starts the server process of one plug-in instance and watches it, for its plug-in.
#pragma once

#include <windows.h>

#include <cstddef>

class CServerLauncher
{
public:
    CServerLauncher() = default;
    ~CServerLauncher();
    CServerLauncher(const CServerLauncher &) = delete;
    CServerLauncher &operator=(const CServerLauncher &) = delete;

    // Starts program with the two arguments, quoted.
    bool start(const wchar_t *program, const wchar_t *first, const wchar_t *second, char *error,
               size_t errorSize);
    HANDLE handle() const { return m_hProcess; }
    bool hasEnded() const;
    DWORD exitCode() const;
    // Gives the server waitMs to end by itself, then ends it and lets go of it.
    void end(DWORD waitMs);
    // Ends it now; its handle stays valid for threads still watching it.
    void terminate();

private:
    HANDLE m_hProcess = nullptr;
};

// The folder of the module holding this code, with its final backslash; false when the path
// does not fit.
bool ownModuleFolder(wchar_t *folder, size_t folderChars);
