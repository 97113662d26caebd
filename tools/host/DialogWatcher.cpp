#include "DialogWatcher.h"

#include "DialogWindows.h"
#include "SweepProtocol.h"

#include <tlhelp32.h>

#include <algorithm>

namespace
{
constexpr DWORD kPollMs = 20;
constexpr DWORD kStopTimeoutMs = 2000;
// Dialogs belong to other threads, perhaps ones that hang: a question to them is bounded.
constexpr UINT kSendTimeoutMs = 1000;
constexpr size_t kMaxRemembered = 64;
// A machine that shows a box in every work call shows thousands; the first ones tell enough.
constexpr size_t kMaxTexts = 64;

BOOL CALLBACK collectStatic(HWND control, LPARAM context)
{
    std::string &texts = *reinterpret_cast<std::string *>(context);
    if (lstrcmpiA(windowClass(control).c_str(), "Static") != 0)
        return TRUE;
    const std::string text = windowText(control, kSendTimeoutMs);
    if (!text.empty() && texts.size() < sweep::kMaxMessageBytes)
        texts += (texts.empty() ? "" : " ") + text;
    return TRUE;
}

// A message box's text is its static control; other dialogs are known by their caption.
std::string dialogText(HWND dialog)
{
    std::string texts;
    EnumChildWindows(dialog, collectStatic, reinterpret_cast<LPARAM>(&texts));
    return flattenText(texts.empty() ? windowText(dialog, kSendTimeoutMs) : texts, sweep::kMaxMessageBytes);
}

struct DialogSearch
{
    std::vector<DWORD> processes;
    std::vector<HWND> found;
};

// This process and the ones it started: a 64-bit plug-in runs its 32-bit twin in a server
// process, whose dialogs are the plug-in's.
std::vector<DWORD> watchedProcesses()
{
    std::vector<DWORD> processes = {GetCurrentProcessId()};
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return processes;
    PROCESSENTRY32 entry = {};
    entry.dwSize = sizeof(entry);
    for (BOOL more = Process32First(snapshot, &entry); more; more = Process32Next(snapshot, &entry))
        if (entry.th32ParentProcessID == processes[0] && entry.th32ProcessID != processes[0])
            processes.push_back(entry.th32ProcessID);
    CloseHandle(snapshot);
    return processes;
}

BOOL CALLBACK findDialog(HWND window, LPARAM context)
{
    DialogSearch &search = *reinterpret_cast<DialogSearch *>(context);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    const bool watched =
        std::find(search.processes.begin(), search.processes.end(), process) != search.processes.end();
    if (watched && IsWindowVisible(window) && windowClass(window) == kDialogClass)
        search.found.push_back(window);
    return TRUE;
}
} // namespace

CDialogWatcher::CDialogWatcher() : CPollingThread(kPollMs) {}

CDialogWatcher::~CDialogWatcher()
{
    stop(kStopTimeoutMs);
}

std::vector<std::string> CDialogWatcher::takeTexts()
{
    std::lock_guard<std::mutex> guard(m_lock);
    std::vector<std::string> texts;
    texts.swap(m_texts);
    return texts;
}

void CDialogWatcher::poll()
{
    DialogSearch search = {watchedProcesses(), {}};
    EnumWindows(findDialog, reinterpret_cast<LPARAM>(&search));
    for (HWND dialog : search.found)
        answer(dialog);
}

// A dialog that is still there at the next look was asked to close already: it is asked
// again, but recorded once.
void CDialogWatcher::answer(HWND dialog)
{
    if (!answeredBefore(dialog))
    {
        std::string text = dialogText(dialog);
        std::lock_guard<std::mutex> guard(m_lock);
        if (m_texts.size() < kMaxTexts)
            m_texts.push_back(text);
    }
    // Posted: the watcher never waits on the dialog's thread.
    dismissDialog(dialog);
}

bool CDialogWatcher::answeredBefore(HWND dialog)
{
    m_answered.erase(std::remove_if(m_answered.begin(), m_answered.end(), [](HWND w) { return !IsWindow(w); }),
                     m_answered.end());
    if (std::find(m_answered.begin(), m_answered.end(), dialog) != m_answered.end())
        return true;
    if (m_answered.size() < kMaxRemembered)
        m_answered.push_back(dialog);
    return false;
}
