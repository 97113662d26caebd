/*
 * Wraps one window handle that is either made here or borrowed from someone else. Creating and
 * attaching both refuse while a handle is held, and the flag that attaching clears keeps the
 * destructor from destroying a borrowed window. The other calls do nothing without a handle.
 */
#include "CWindow.h"

#include "CFont.h"

CWindow::~CWindow()
{
    // A child goes with its parent, so the handle may already be gone.
    if (m_bOwned && m_hWnd && IsWindow(m_hWnd))
        DestroyWindow(m_hWnd);
    m_hWnd = nullptr;
}

bool CWindow::Create(const WindowSpec &spec)
{
    if (m_hWnd)
        return false;
    const RECT &r = spec.rect;
    // For a child window this parameter carries its id instead of a menu; INT_PTR widens the int
    // to pointer size first.
    HMENU id = reinterpret_cast<HMENU>(static_cast<INT_PTR>(spec.nId));
    // The rectangle holds edges but the call takes sizes: left 10 and right 110 give a width of
    // 100.
    m_hWnd = CreateWindowExA(0, spec.pszClass, spec.pszText, spec.dwStyle, r.left, r.top, r.right - r.left,
                             r.bottom - r.top, spec.hParent, id, spec.hInstance, spec.pParam);
    return m_hWnd != nullptr;
}

bool CWindow::Attach(HWND hWnd)
{
    if (m_hWnd || !hWnd)
        return false;
    m_hWnd = hWnd;
    m_bOwned = false;
    return true;
}

void CWindow::SetText(const char *pszText)
{
    if (m_hWnd)
        SetWindowTextA(m_hWnd, pszText ? pszText : "");
}

void CWindow::GetText(char *pszText, int nSize) const
{
    if (!pszText || nSize <= 0)
        return;
    pszText[0] = 0;
    if (m_hWnd)
        GetWindowTextA(m_hWnd, pszText, nSize);
    pszText[nSize - 1] = 0;
}

void CWindow::Enable(bool bEnabled)
{
    if (m_hWnd)
        EnableWindow(m_hWnd, bEnabled ? TRUE : FALSE);
}

void CWindow::SetFont(const CFont *pFont)
{
    // Without a font of our own the control keeps the system font.
    if (m_hWnd && pFont && pFont->GetHandle())
        SendMessageA(m_hWnd, WM_SETFONT, reinterpret_cast<WPARAM>(pFont->GetHandle()), TRUE);
}

LRESULT CWindow::Send(UINT message, WPARAM wParam, LPARAM lParam) const
{
    return m_hWnd ? SendMessageA(m_hWnd, message, wParam, lParam) : 0;
}
