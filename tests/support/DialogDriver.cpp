#include "DialogDriver.h"

#include "DialogWindows.h"

#include <commctrl.h>
#include <shlobj.h>

#include <utility>

namespace
{
constexpr DWORD kPollMs = 20;
// A dialog shows at the end of its start-up; the pause covers controls filled just after.
constexpr DWORD kSettleMs = 50;
constexpr DWORD kCloseTimeoutMs = 5000;
constexpr UINT kSendTimeoutMs = 5000;
constexpr DWORD kStopTimeoutMs = 10000;
constexpr DWORD kSelectTimeoutMs = 5000;
constexpr DWORD kSelectRetryMs = 100;

struct VisibleSearch
{
    HWND hFound = nullptr;
};

// Message boxes and the folder browser are dialogs; other windows the thread may own (one
// left open by an earlier test, say) are none of the driver's business.
BOOL CALLBACK findVisible(HWND window, LPARAM context)
{
    if (!IsWindowVisible(window) || windowClass(window) != kDialogClass)
        return TRUE;
    reinterpret_cast<VisibleSearch *>(context)->hFound = window;
    return FALSE;
}

// Texts of another thread's windows are fetched by a message to that thread: bounded, so a
// stuck window cannot stop the driver.
std::string textOf(HWND window)
{
    return windowText(window, kSendTimeoutMs);
}

std::vector<int> standardButtons(HWND window)
{
    std::vector<int> buttons;
    for (int id = IDOK; id <= IDNO; ++id)
    {
        HWND control = GetDlgItem(window, id);
        if (control && windowClass(control) == "Button")
            buttons.push_back(id);
    }
    return buttons;
}

HICON iconOf(HWND window)
{
    HWND control = GetDlgItem(window, kMessageBoxIconId);
    DWORD_PTR icon = 0;
    if (control)
        SendMessageTimeoutA(control, STM_GETICON, 0, 0, SMTO_ABORTIFHUNG, kSendTimeoutMs, &icon);
    return reinterpret_cast<HICON>(icon);
}

SeenDialog describe(HWND window)
{
    SeenDialog seen;
    seen.szCaption = textOf(window);
    seen.szText = textOf(GetDlgItem(window, kMessageBoxTextId));
    seen.szTitle = textOf(GetDlgItem(window, kFolderBrowserTitleId));
    seen.buttons = standardButtons(window);
    seen.hIcon = iconOf(window);
    seen.hOwner = GetWindow(window, GW_OWNER);
    return seen;
}

std::string selectedText(HWND tree)
{
    DWORD_PTR item = 0;
    SendMessageTimeoutA(tree, TVM_GETNEXTITEM, TVGN_CARET, 0, SMTO_ABORTIFHUNG, kSendTimeoutMs, &item);
    if (!item)
        return std::string();
    char text[MAX_PATH] = {};
    TVITEMA data = {};
    data.mask = TVIF_TEXT;
    data.hItem = reinterpret_cast<HTREEITEM>(item);
    data.pszText = text;
    data.cchTextMax = MAX_PATH;
    DWORD_PTR done = 0;
    SendMessageTimeoutA(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&data), SMTO_ABORTIFHUNG, kSendTimeoutMs,
                        &done);
    text[MAX_PATH - 1] = 0;
    return text;
}

// A browser still filling its tree ignores a selection, so it is given again until the tree
// shows the item selected. byPath: target is a path; otherwise an item list.
bool selectUntilShown(HWND window, BOOL byPath, LPARAM target, const std::string &shownName)
{
    HWND tree = FindWindowExA(window, nullptr, WC_TREEVIEWA, nullptr);
    for (DWORD waited = 0; tree && waited < kSelectTimeoutMs; waited += kSelectRetryMs)
    {
        DWORD_PTR result = 0;
        SendMessageTimeoutA(window, BFFM_SETSELECTIONA, byPath, target, SMTO_ABORTIFHUNG, kSendTimeoutMs, &result);
        if (lstrcmpiA(selectedText(tree).c_str(), shownName.c_str()) == 0)
            return true;
        Sleep(kSelectRetryMs);
    }
    return false;
}

bool selectFolder(HWND window, const std::string &folder)
{
    const std::string leaf = folder.substr(folder.find_last_of('\\') + 1);
    return selectUntilShown(window, TRUE, reinterpret_cast<LPARAM>(folder.c_str()), leaf);
}

bool selectPlace(HWND window, int place)
{
    LPITEMIDLIST item = nullptr;
    if (FAILED(SHGetSpecialFolderLocation(nullptr, place, &item)) || !item)
        return false;
    SHFILEINFOA info = {};
    SHGetFileInfoA(reinterpret_cast<LPCSTR>(item), 0, &info, sizeof(info), SHGFI_PIDL | SHGFI_DISPLAYNAME);
    bool selected = selectUntilShown(window, FALSE, reinterpret_cast<LPARAM>(item), info.szDisplayName);
    CoTaskMemFree(item);
    return selected;
}
} // namespace

DialogDriver::DialogDriver(DWORD watchedThread, std::vector<DialogAnswer> answers)
    : CPollingThread(kPollMs), m_dwWatched(watchedThread), m_answers(std::move(answers))
{
    if (!start())
        m_problems.push_back("the driver could not start");
}

DialogDriver::~DialogDriver()
{
    finish();
}

// A driver that does not stop is ended rather than left running on a test object that goes.
void DialogDriver::finish()
{
    if (!stop(kStopTimeoutMs))
        m_problems.push_back("the driver did not stop");
}

void DialogDriver::poll()
{
    if (HWND window = nextWindow())
        handle(window);
}

HWND DialogDriver::nextWindow() const
{
    VisibleSearch search;
    EnumThreadWindows(m_dwWatched, findVisible, reinterpret_cast<LPARAM>(&search));
    return search.hFound;
}

void DialogDriver::handle(HWND window)
{
    Sleep(kSettleMs);
    m_seen.push_back(describe(window));
    if (m_nNext < m_answers.size())
        answer(window, m_answers[m_nNext++]);
    else
        dismissDialog(window);
    waitUntilClosed(window);
}

void DialogDriver::answer(HWND window, const DialogAnswer &answer)
{
    SeenDialog &seen = m_seen.back();
    bool selected = answer.nPlace >= 0    ? selectPlace(window, answer.nPlace)
                    : answer.szFolder.empty() ? true
                                              : selectFolder(window, answer.szFolder);
    if (!selected)
    {
        m_problems.push_back("\"" + seen.szCaption + "\" would not take the selection");
        dismissDialog(window);
        return;
    }
    int id = answer.nButton;
    HWND button = GetDlgItem(window, id);
    if (button && !IsWindowEnabled(button) && answer.nIfGreyedOut)
    {
        seen.bGreyedOut = true;
        id = answer.nIfGreyedOut;
        button = GetDlgItem(window, id);
    }
    if (!button || !IsWindowEnabled(button))
    {
        m_problems.push_back("\"" + seen.szCaption + "\" has no usable button " + std::to_string(id));
        dismissDialog(window);
        return;
    }
    pressDialogButton(window, id);
}

void DialogDriver::waitUntilClosed(HWND window)
{
    for (DWORD waited = 0; waited < kCloseTimeoutMs; waited += kPollMs)
    {
        if (!IsWindow(window) || !IsWindowVisible(window))
            return;
        Sleep(kPollMs);
    }
    m_problems.push_back("\"" + textOf(window) + "\" stayed open after its answer");
    dismissDialog(window);
}
