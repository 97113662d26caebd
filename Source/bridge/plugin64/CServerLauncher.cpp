/*
 * Starts the 32-bit server process and owns its handle until end closes it. The state queries and
 * terminate work on that handle, so exit codes must be read before end. A helper finds the folder
 * this library was loaded from.
 */
#include "CServerLauncher.h"

#include <cstdio>
#include <cwchar>
#include <vector>

CServerLauncher::~CServerLauncher()
{
    end(0);
}

bool CServerLauncher::start(const wchar_t *program, const wchar_t *first, const wchar_t *second, char *error,
                           size_t errorSize)
{
    // Neither argument can hold a quote: one is our own object name, the other a file path.
    std::vector<wchar_t> line(std::wcslen(program) + std::wcslen(first) + std::wcslen(second) + 16);
    // Six quotes, two spaces and the terminator need 9 of the 16 spare characters. The buffer is
    // writable because CreateProcessW may change its command line.
    std::swprintf(line.data(), line.size(), L"\"%ls\" \"%ls\" \"%ls\"", program, first, second);
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process = {};
    if (!CreateProcessW(program, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
    {
        std::snprintf(error, errorSize, "Could not start the 32-bit server %ls (error %lu).", program,
                      GetLastError());
        return false;
    }
    CloseHandle(process.hThread);
    m_hProcess = process.hProcess;
    return true;
}

bool CServerLauncher::hasEnded() const
{
    // A process that was never started counts as ended.
    return !m_hProcess || WaitForSingleObject(m_hProcess, 0) == WAIT_OBJECT_0;
}

DWORD CServerLauncher::exitCode() const
{
    DWORD code = 0;
    if (m_hProcess)
        GetExitCodeProcess(m_hProcess, &code);
    return code;
}

void CServerLauncher::end(DWORD waitMs)
{
    if (!m_hProcess)
        return;
    // A wait of 0 kills the server at once unless it has already gone.
    if (WaitForSingleObject(m_hProcess, waitMs) != WAIT_OBJECT_0)
    {
        TerminateProcess(m_hProcess, 1);
        // Termination is only requested above, so this gives it up to two seconds to complete.
        WaitForSingleObject(m_hProcess, 2000);
    }
    CloseHandle(m_hProcess);
    m_hProcess = nullptr;
}

// Keeps the handle, so hasEnded and exitCode still work and end still closes it.
void CServerLauncher::terminate()
{
    if (m_hProcess)
        TerminateProcess(m_hProcess, 1);
}

bool ownModuleFolder(wchar_t *folder, size_t folderChars)
{
    HMODULE module = nullptr;
    if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            reinterpret_cast<LPCWSTR>(&ownModuleFolder), &module))
        return false;
    DWORD length = GetModuleFileNameW(module, folder, (DWORD)folderChars);
    // A path that did not fit is cut and reported with the full buffer size.
    if (length == 0 || length >= folderChars)
        return false;
    wchar_t *slash = std::wcsrchr(folder, L'\\');
    if (!slash)
        return false;
    // The backslash stays: C:\VST\a.dll becomes C:\VST\, ready for a file name.
    slash[1] = L'\0';
    return true;
}
