/*
 * Starts a program with its output going to a file, then either waits for its exit code or keeps
 * it running while its dialogs are looked for. Both ways go through startProgram, which hands two
 * open handles to its caller: runProgramAt closes them before it returns, CRunningProgram in its
 * destructor. Dialogs are found by process id among the top-level windows, so the process has to
 * be started first.
 */
#include "HostProgram.h"

#include "DialogWindows.h"
#include "TestPaths.h"
#include "WideText.h"

namespace
{
bool startProgram(const std::string &program, const std::string &arguments, const std::string &outputPath,
                  PROCESS_INFORMATION &process)
{
    // TRUE makes the file handle inheritable. CreateProcessW must be told to inherit as well, or
    // the program would have nowhere to print.
    SECURITY_ATTRIBUTES inherit = {sizeof(inherit), nullptr, TRUE};
    HANDLE output = CreateFileW(widen(outputPath).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                                CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (output == INVALID_HANDLE_VALUE)
        return false;
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = startup.hStdError = output;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    // CreateProcessW may write into the command line, so it needs a buffer of its own. The quotes
    // keep a program path with spaces in one piece.
    std::wstring line = widen("\"" + program + "\" " + arguments);
    BOOL started = CreateProcessW(nullptr, &line[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process);
    // The program holds its own inherited handle, so closing this one does not cut off its output.
    CloseHandle(output);
    return started != FALSE;
}

struct DialogSearch
{
    DWORD process;
    HWND found;
};

BOOL CALLBACK findDialog(HWND window, LPARAM context)
{
    DialogSearch &search = *reinterpret_cast<DialogSearch *>(context);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    // TRUE goes on to the next window; FALSE below ends the search at the first match.
    if (process != search.process || !IsWindowVisible(window) || windowClass(window) != kDialogClass)
        return TRUE;
    search.found = window;
    return FALSE;
}

BOOL CALLBACK appendStatic(HWND control, LPARAM context)
{
    if (windowClass(control) == "Static")
        *reinterpret_cast<std::string *>(context) += windowText(control, 1000);
    return TRUE;
}
} // namespace

HWND visibleDialogOf(DWORD process)
{
    DialogSearch search = {process, nullptr};
    EnumWindows(findDialog, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

std::string dialogStaticText(HWND dialog)
{
    std::string text;
    EnumChildWindows(dialog, appendStatic, reinterpret_cast<LPARAM>(&text));
    return text;
}

int runProgram(const std::string &arguments, const std::string &outputPath, unsigned timeoutMs)
{
    return runProgramAt(binaryPath("quarnel-host.exe"), arguments, outputPath, timeoutMs);
}

int runProgramAt(const std::string &program, const std::string &arguments, const std::string &outputPath,
                 unsigned timeoutMs)
{
    PROCESS_INFORMATION process = {};
    if (!startProgram(program, arguments, outputPath, process))
        return -1;
    // Stays -1 when the time runs out, the same result as for a program that did not start.
    DWORD exitCode = (DWORD)-1;
    if (WaitForSingleObject(process.hProcess, timeoutMs) == WAIT_OBJECT_0)
        GetExitCodeProcess(process.hProcess, &exitCode);
    else
        TerminateProcess(process.hProcess, (UINT)-1);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return (int)exitCode;
}

CRunningProgram::~CRunningProgram()
{
    if (!m_process.hProcess)
        return;
    TerminateProcess(m_process.hProcess, (UINT)-1);
    // TerminateProcess does not wait for the end. Until the process is gone it can still hold its
    // output file open.
    WaitForSingleObject(m_process.hProcess, 5000);
    CloseHandle(m_process.hThread);
    CloseHandle(m_process.hProcess);
}

bool CRunningProgram::start(const std::string &arguments, const std::string &outputPath)
{
    return startProgram(binaryPath("quarnel-host.exe"), arguments, outputPath, m_process);
}

bool CRunningProgram::waitForDialog(unsigned timeoutMs, std::string &text)
{
    const DWORD begin = GetTickCount();
    while (m_process.hProcess && !hasEnded())
    {
        if (HWND dialog = visibleDialogOf(m_process.dwProcessId))
        {
            text = dialogStaticText(dialog);
            return true;
        }
        // Unsigned subtraction stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 is
        // 32 ms.
        if (GetTickCount() - begin > timeoutMs)
            return false;
        Sleep(50);
    }
    return false;
}

bool CRunningProgram::hasEnded() const
{
    // A timeout of 0 asks without waiting. A program that was never started counts as ended.
    return !m_process.hProcess || WaitForSingleObject(m_process.hProcess, 0) == WAIT_OBJECT_0;
}
