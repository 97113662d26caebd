// Runs quarnel-host.exe from beside the test program, as a user would from a shell.
#pragma once

#include <windows.h>

#include <string>

// The exit code, or -1 if it could not start or did not end in time (a minute unless said; it is
// ended then); what it prints on either stream goes to the file at outputPath. Arguments and
// paths are UTF-8 and reach the program as wide text.
int runProgram(const std::string &arguments, const std::string &outputPath, unsigned timeoutMs = 60000);
// The same with a copy of the host elsewhere.
int runProgramAt(const std::string &program, const std::string &arguments, const std::string &outputPath,
                 unsigned timeoutMs = 60000);

// A visible dialog of the process, or null; the text of its static controls.
HWND visibleDialogOf(DWORD process);
std::string dialogStaticText(HWND dialog);

// The host while it runs, for tests that look at it before it ends; ended when the object goes.
class CRunningProgram
{
public:
    CRunningProgram() = default;
    ~CRunningProgram();
    CRunningProgram(const CRunningProgram &) = delete;
    CRunningProgram &operator=(const CRunningProgram &) = delete;

    bool start(const std::string &arguments, const std::string &outputPath);
    // True once a dialog of the program is visible, within the time; its text in text.
    bool waitForDialog(unsigned timeoutMs, std::string &text);
    bool hasEnded() const;

private:
    PROCESS_INFORMATION m_process = {};
};
