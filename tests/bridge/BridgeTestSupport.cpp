/*
 * Prepares and disturbs the surroundings in which the bridge tests run a plug-in. A test first
 * needs a ready BridgeBuzz, whose settings point at a catalogue of two machines; restoreMachine()
 * can then load one without an editor. The process helpers find and end the server started by the
 * test, and the dialog helpers poll for the message boxes that may follow.
 */
#include "BridgeTestSupport.h"

#include "HostProgram.h"

#include <tlhelp32.h>

#include <cstring>
#include <vector>

// The chain stops at its first failure, so the settings file is written only once the lock is held
// and both machines are in place.
BridgeBuzz::BridgeBuzz()
{
    m_bReady = m_settings.locked() && m_buzz.add(m_buzz.generators(), "DemoSynth.dll", "DemoSynth.dll") &&
               m_buzz.add(m_buzz.effects(), "DemoDelay.dll", "DemoDelay.dll") &&
               m_settings.writeSettingsFile("[Quarnel]\r\nBuzzPath=" + m_buzz.mainDirectory() + "\r\n");
}

bool restoreMachine(CVstHost &host, const char *machineDll)
{
    // The six-word header of a saved state naming the machine, with no areas after it.
    const int32_t length = (int32_t)std::strlen(machineDll) + 1;
    // The length includes the terminator: "DemoSynth.dll" gives 14, and the whole state is 24 + 14
    // = 38 bytes.
    const int32_t words[6] = {12, length, 0, 0, 0, 0};
    std::vector<char> state(sizeof(words) + length);
    std::memcpy(state.data(), words, sizeof(words));
    std::memcpy(state.data() + sizeof(words), machineDll, length);
    host.dispatch(effSetChunk, 0, (VstIntPtr)state.size(), state.data());
    // Success is judged by the parameters that appear, not by the answer to effSetChunk.
    return host.effect() && host.effect()->numParams > 0;
}

DWORD serverProcessOf(DWORD parent)
{
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return 0;
    PROCESSENTRY32 entry = {};
    // Process32First fails unless the size is set beforehand.
    entry.dwSize = sizeof(entry);
    DWORD found = 0;
    for (BOOL more = Process32First(snapshot, &entry); more && !found; more = Process32Next(snapshot, &entry))
        if (entry.th32ParentProcessID == parent && lstrcmpiA(entry.szExeFile, "QuarnelBridge32.exe") == 0)
            found = entry.th32ProcessID;
    CloseHandle(snapshot);
    return found;
}

bool endProcess(DWORD process)
{
    // SYNCHRONIZE is needed for the wait below: TerminateProcess only starts the ending, and
    // callers rely on the process being gone. Process 0, the answer for "none found", is refused
    // here.
    HANDLE handle = process ? OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, process) : nullptr;
    if (!handle)
        return false;
    const bool ended = TerminateProcess(handle, 9) && WaitForSingleObject(handle, 5000) == WAIT_OBJECT_0;
    CloseHandle(handle);
    return ended;
}

bool waitForOwnDialog(unsigned timeoutMs, std::string &text)
{
    const DWORD begin = GetTickCount();
    for (;;)
    {
        if (HWND dialog = visibleDialogOf(GetCurrentProcessId()))
        {
            text = dialogStaticText(dialog);
            return true;
        }
        // The unsigned difference stays right when the tick count wraps round.
        if (GetTickCount() - begin > timeoutMs)
            return false;
        Sleep(50);
    }
}

void closeOwnDialogs()
{
    for (int attempt = 0; attempt < 50; ++attempt)
    {
        HWND dialog = visibleDialogOf(GetCurrentProcessId());
        if (!dialog)
            return;
        // Posted, not sent, so this thread never waits for the dialog's answer. The next round
        // looks again, which also closes further dialogs, for about 2.5 seconds in all.
        PostMessageA(dialog, WM_COMMAND, IDOK, 0);
        Sleep(50);
    }
}
