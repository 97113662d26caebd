/*
 * A second thread looks for a visible window by caption prefix, runs the script against it and
 * waits for it to close, while the dialog's own thread sits in its modal loop. The outcome passes
 * back through m_caption and m_problem, which settle once finish has joined that thread. The
 * helpers reach controls mainly through messages with a time limit. runOnThreadOf has a hook run a
 * function on the window's thread, through globals that serve one call at a time.
 */
#include "DialogScript.h"

#include "HostWindow.h"

#include <commctrl.h>

namespace
{
constexpr DWORD kPollMs = 10;
// Controls are filled during the dialog's start-up; the pause covers the first paint.
constexpr DWORD kSettleMs = 50;
constexpr DWORD kFindTimeoutMs = 10000;
constexpr DWORD kEndTimeoutMs = 5000;
constexpr DWORD kJoinTimeoutMs = 30000;
constexpr UINT kSendTimeoutMs = 5000;
constexpr int kTextSize = 2048;

constexpr DWORD kRunTimeoutMs = 5000;

// The work runOnThreadOf hands to the hook; one at a time.
const std::function<void()> *g_pWork = nullptr;
HANDLE g_hWorkDone = nullptr;
UINT g_nRunMessage = 0;

// The hook runs on the thread that takes the message from its queue, which is how the work gets
// there. A peek that leaves the message in place calls the hook too, so only PM_REMOVE counts, and
// clearing g_pWork keeps the work from running twice.
LRESULT CALLBACK runFromQueue(int code, WPARAM wParam, LPARAM lParam)
{
    const MSG *message = reinterpret_cast<const MSG *>(lParam);
    if (code == HC_ACTION && wParam == PM_REMOVE && message->message == g_nRunMessage && g_pWork)
    {
        (*g_pWork)();
        g_pWork = nullptr;
        SetEvent(g_hWorkDone);
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

struct Search
{
    std::string prefix;
    HWND hFound = nullptr;
};

// The prefix must stand at position 0: "Edit" finds "Edit machine" but not "My Edit", and an empty
// prefix takes the first visible window. FALSE ends the enumeration.
BOOL CALLBACK findByCaption(HWND window, LPARAM context)
{
    Search *search = reinterpret_cast<Search *>(context);
    char caption[kTextSize] = {};
    GetWindowTextA(window, caption, sizeof(caption));
    if (!IsWindowVisible(window) || std::string(caption).rfind(search->prefix, 0) != 0)
        return TRUE;
    search->hFound = window;
    return FALSE;
}
} // namespace

DialogScript::DialogScript(const std::string &captionPrefix, Script script)
    : DialogScript(GetCurrentThreadId(), captionPrefix, std::move(script))
{
}

DialogScript::DialogScript(DWORD thread, const std::string &captionPrefix, Script script)
    : m_dwWatched(thread), m_prefix(captionPrefix), m_script(std::move(script)), m_hThread(nullptr),
      m_hStop(CreateEventA(nullptr, TRUE, FALSE, nullptr)), m_bFinished(false)
{
    m_hThread = CreateThread(nullptr, 0, threadMain, this, 0, nullptr);
}

DialogScript::~DialogScript()
{
    finish();
    CloseHandle(m_hStop);
}

DWORD WINAPI DialogScript::threadMain(void *self)
{
    static_cast<DialogScript *>(self)->run();
    return 0;
}

void DialogScript::run()
{
    HWND dialog = waitForDialog(m_dwWatched, m_prefix, kFindTimeoutMs, m_hStop);
    if (!dialog)
    {
        m_problem = "no dialog captioned \"" + m_prefix + "...\" appeared";
        return;
    }
    Sleep(kSettleMs);
    char caption[kTextSize] = {};
    GetWindowTextA(dialog, caption, sizeof(caption));
    m_caption = caption;
    m_script(dialog);
    if (waitUntilGone(dialog, kEndTimeoutMs))
        return;
    m_problem = "the dialog stayed open after the script";
    PostMessageA(dialog, WM_CLOSE, 0, 0);
}

// The stop event ends only the search; a script already running is waited for, up to
// kJoinTimeoutMs. After a timeout the handle is kept, so a later call waits again; after a
// successful join a later call just repeats the verdict.
bool DialogScript::finish()
{
    SetEvent(m_hStop);
    if (!m_bFinished && m_hThread)
    {
        // The dialog's own thread must keep handling messages while the script talks to it.
        DWORD started = GetTickCount();
        while (MsgWaitForMultipleObjects(1, &m_hThread, FALSE, kPollMs, QS_ALLINPUT) != WAIT_OBJECT_0)
        {
            pumpMessages();
            if (GetTickCount() - started > kJoinTimeoutMs)
            {
                m_problem = "the script did not end";
                return false;
            }
        }
        CloseHandle(m_hThread);
        m_hThread = nullptr;
        m_bFinished = true;
    }
    return m_hThread == nullptr && m_problem.empty();
}

HWND waitForDialog(DWORD thread, const std::string &captionPrefix, DWORD timeoutMs, HANDLE stop)
{
    for (DWORD waited = 0; waited <= timeoutMs; waited += kPollMs)
    {
        Search search{captionPrefix};
        EnumThreadWindows(thread, findByCaption, reinterpret_cast<LPARAM>(&search));
        if (search.hFound)
            return search.hFound;
        // Asked after the look, so a dialog already showing is still taken when finish has set the
        // event.
        if (stop && WaitForSingleObject(stop, 0) == WAIT_OBJECT_0)
            return nullptr;
        Sleep(kPollMs);
    }
    return nullptr;
}

bool waitUntilGone(HWND window, DWORD timeoutMs)
{
    for (DWORD waited = 0; waited <= timeoutMs; waited += kPollMs)
    {
        if (!IsWindow(window) || !IsWindowVisible(window))
            return true;
        Sleep(kPollMs);
    }
    return false;
}

LRESULT sendItem(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam)
{
    DWORD_PTR result = 0;
    SendMessageTimeoutA(GetDlgItem(dialog, id), message, wParam, lParam, SMTO_ABORTIFHUNG, kSendTimeoutMs, &result);
    return static_cast<LRESULT>(result);
}

std::string itemText(HWND dialog, int id)
{
    char text[kTextSize] = {};
    sendItem(dialog, id, WM_GETTEXT, kTextSize, reinterpret_cast<LPARAM>(text));
    text[kTextSize - 1] = 0;
    return text;
}

void setItemText(HWND dialog, int id, const char *text)
{
    sendItem(dialog, id, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
}

// The notification goes straight to the dialog, so it arrives even when the button is disabled; a
// script that cares asks isItemEnabled first.
void sendClick(HWND dialog, int id)
{
    DWORD_PTR result = 0;
    SendMessageTimeoutA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)),
                        SMTO_ABORTIFHUNG, kSendTimeoutMs, &result);
}

void postClick(HWND dialog, int id)
{
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

void pressKey(HWND control, WPARAM key)
{
    // The last argument carries a repeat count of 1; for the release, the two top bits say that
    // the key was down and is now going up.
    PostMessageA(control, WM_KEYDOWN, key, 1);
    PostMessageA(control, WM_KEYUP, key, 0xC0000001);
}

void pressCloseBox(HWND dialog)
{
    PostMessageA(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
}

bool isItemEnabled(HWND dialog, int id)
{
    return IsWindowEnabled(GetDlgItem(dialog, id)) != 0;
}

int listRows(HWND list)
{
    DWORD_PTR count = 0;
    SendMessageTimeoutA(list, LVM_GETITEMCOUNT, 0, 0, SMTO_ABORTIFHUNG, kSendTimeoutMs, &count);
    return static_cast<int>(count);
}

// The control writes through the pointers in item, which are not translated between processes: the
// list must belong to this one.
std::string listCell(HWND list, int row, int column)
{
    char text[kTextSize] = {};
    LVITEMA item = {};
    item.iSubItem = column;
    item.pszText = text;
    item.cchTextMax = kTextSize;
    DWORD_PTR copied = 0;
    SendMessageTimeoutA(list, LVM_GETITEMTEXTA, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item),
                        SMTO_ABORTIFHUNG, kSendTimeoutMs, &copied);
    text[kTextSize - 1] = 0;
    return text;
}

int listSelectedRow(HWND list)
{
    DWORD_PTR row = 0;
    // Starting from -1 includes row 0 in the search; with nothing selected the control answers -1.
    SendMessageTimeoutA(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED, SMTO_ABORTIFHUNG,
                        kSendTimeoutMs, &row);
    return static_cast<int>(static_cast<LRESULT>(row));
}

void listSelect(HWND list, int row)
{
    LVITEMA item = {};
    item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    item.state = LVIS_SELECTED | LVIS_FOCUSED;
    DWORD_PTR result = 0;
    SendMessageTimeoutA(list, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item),
                        SMTO_ABORTIFHUNG, kSendTimeoutMs, &result);
}

// Must be called from another thread than the window's: it blocks without handling messages, so
// its own queue would never deliver the work. With no module given, the hook also needs a thread
// of this process.
bool runOnThreadOf(HWND window, const std::function<void()> &work)
{
    DWORD thread = GetWindowThreadProcessId(window, nullptr);
    if (!g_nRunMessage)
        g_nRunMessage = RegisterWindowMessageA("QuarnelTestRunOnThread");
    if (!g_hWorkDone)
        g_hWorkDone = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    HHOOK hook = SetWindowsHookExA(WH_GETMESSAGE, runFromQueue, nullptr, thread);
    if (!hook)
        return false;
    // Clears a signal left by earlier work that ended after its wait had timed out, which would
    // otherwise pass for this one.
    ResetEvent(g_hWorkDone);
    g_pWork = &work;
    PostMessageA(window, g_nRunMessage, 0, 0);
    bool ran = WaitForSingleObject(g_hWorkDone, kRunTimeoutMs) == WAIT_OBJECT_0;
    UnhookWindowsHookEx(hook);
    g_pWork = nullptr;
    return ran;
}
