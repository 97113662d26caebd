/*
 * Ties one native tooltip window to one control: CreateFor makes the window and adds the control
 * as its tool, and SetTipText replaces that tool's text, doing nothing before a successful
 * CreateFor.
 */
#include "CToolTip.h"

#include "CommonControls.h"

#include <commctrl.h>

namespace
{
// Wide enough for a reason of several lines to wrap in.
constexpr int kTipWidth = 400;

TOOLINFOA toolFor(HWND hControl, const char *pszText)
{
    TOOLINFOA tool = {};
    tool.cbSize = TTTOOLINFOA_V2_SIZE;
    // TTF_SUBCLASS lets the tooltip watch the control's mouse messages itself, so nobody has to
    // relay them.
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    // Parent and control handle together identify the tool: an update must carry the same pair as
    // the add.
    tool.hwnd = GetParent(hControl);
    tool.uId = reinterpret_cast<UINT_PTR>(hControl);
    tool.lpszText = const_cast<char *>(pszText);
    return tool;
}
} // namespace

bool CToolTip::CreateFor(HWND hControl, HINSTANCE hInstance)
{
    if (!hControl || m_hWnd || !RegisterCommonControls(ICC_WIN95_CLASSES))
        return false;
    m_hWnd = CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
                             CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, GetParent(hControl), nullptr,
                             hInstance, nullptr);
    if (!m_hWnd)
        return false;
    m_hControl = hControl;
    TOOLINFOA tool = toolFor(hControl, const_cast<char *>(""));
    Send(TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
    // Without a maximum width the tooltip keeps its text on one line.
    Send(TTM_SETMAXTIPWIDTH, 0, kTipWidth);
    return true;
}

void CToolTip::SetTipText(const char *pszText)
{
    if (!m_hWnd)
        return;
    TOOLINFOA tool = toolFor(m_hControl, pszText ? pszText : "");
    Send(TTM_UPDATETIPTEXTA, 0, reinterpret_cast<LPARAM>(&tool));
}
