#include "DialogWatcher.h"

#include "SweepProtocol.h"

#include <algorithm>

namespace
{
constexpr DWORD kPollMs = 20;
constexpr DWORD kStopTimeoutMs = 2000;
constexpr UINT kSendTimeoutMs = 1000;
constexpr int kTextBytes = 1024;
constexpr size_t kMaxRemembered = 64;
// A machine that shows a box in every work call shows thousands; the first ones tell enough.
constexpr size_t kMaxTexts = 64;
constexpr const char *kDialogClass = "#32770";

std::string classOf(HWND window)
{
    char name[64] = {};
    GetClassNameA(window, name, sizeof(name));
    return name;
}

// The window belongs to another thread, perhaps one that hangs: the question is bounded.
std::string textOf(HWND window)
{
    char text[kTextBytes] = {};
    DWORD_PTR copied = 0;
    SendMessageTimeoutA(window, WM_GETTEXT, kTextBytes, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG,
                        kSendTimeoutMs, &copied);
    text[kTextBytes - 1] = 0;
    return text;
}

BOOL CALLBACK collectStatic(HWND control, LPARAM context)
{
    std::string &texts = *reinterpret_cast<std::string *>(context);
    if (lstrcmpiA(classOf(control).c_str(), "Static") != 0)
        return TRUE;
    const std::string text = textOf(control);
    if (!text.empty() && texts.size() < sweep::kMaxMessageBytes)
        texts += (texts.empty() ? "" : " ") + text;
    return TRUE;
}

// A message box's text is its static control; other dialogs are known by their caption.
std::string dialogText(HWND dialog)
{
    std::string texts;
    EnumChildWindows(dialog, collectStatic, reinterpret_cast<LPARAM>(&texts));
    return flattenText(texts.empty() ? textOf(dialog) : texts, sweep::kMaxMessageBytes);
}

struct DialogSearch
{
    DWORD process;
    std::vector<HWND> found;
};

BOOL CALLBACK findDialog(HWND window, LPARAM context)
{
    DialogSearch &search = *reinterpret_cast<DialogSearch *>(context);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process == search.process && IsWindowVisible(window) && classOf(window) == kDialogClass)
        search.found.push_back(window);
    return TRUE;
}

// Posted as the button's own notification: no mouse, focus or capture is involved, and the
// watcher never waits on the dialog's thread.
void dismiss(HWND dialog)
{
    for (int id : {IDCANCEL, IDNO, IDOK, IDYES})
    {
        HWND button = GetDlgItem(dialog, id);
        if (button)
        {
            PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button));
            return;
        }
    }
    PostMessageA(dialog, WM_CLOSE, 0, 0);
}
} // namespace

CDialogWatcher::CDialogWatcher() : m_hStop(CreateEventA(nullptr, TRUE, FALSE, nullptr)) {}

CDialogWatcher::~CDialogWatcher()
{
    stop();
    if (m_hStop)
        CloseHandle(m_hStop);
}

bool CDialogWatcher::start()
{
    if (!m_hStop)
        return false;
    if (!m_hThread)
        m_hThread = CreateThread(nullptr, 0, threadMain, this, 0, nullptr);
    return m_hThread != nullptr;
}

void CDialogWatcher::stop()
{
    if (!m_hThread)
        return;
    SetEvent(m_hStop);
    WaitForSingleObject(m_hThread, kStopTimeoutMs);
    CloseHandle(m_hThread);
    m_hThread = nullptr;
}

std::vector<std::string> CDialogWatcher::takeTexts()
{
    std::lock_guard<std::mutex> guard(m_lock);
    std::vector<std::string> texts;
    texts.swap(m_texts);
    return texts;
}

DWORD WINAPI CDialogWatcher::threadMain(void *self)
{
    static_cast<CDialogWatcher *>(self)->run();
    return 0;
}

void CDialogWatcher::run()
{
    while (WaitForSingleObject(m_hStop, kPollMs) == WAIT_TIMEOUT)
    {
        DialogSearch search = {GetCurrentProcessId(), {}};
        EnumWindows(findDialog, reinterpret_cast<LPARAM>(&search));
        for (HWND dialog : search.found)
            answer(dialog);
    }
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
    dismiss(dialog);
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
