/*
 * Shows the plug-in's editor in the host's window, directly on Windows and in a popup under Wine.
 * open records the host window, which marks the editor as open, and under Wine makes the popup
 * before the plug-in gets effEditOpen. follow then places it, comparing with the last rectangle
 * and shown state so that an unmoved window costs no SetWindowPos. close lets the plug-in take
 * down its editor before the popup is destroyed.
 */
#include "CServerEditor.h"

namespace
{
constexpr wchar_t kOverlayClass[] = L"QuarnelBridgeEditor";

SIZE editorSize(AEffect *effect)
{
    // The rectangle belongs to the plug-in, so nothing is freed here. Edges 0, 0, 300 and 400
    // (top, left, bottom, right) give a size of 400 by 300.
    ERect *rect = nullptr;
    effect->dispatcher(effect, effEditGetRect, 0, 0, &rect, 0.0f);
    if (!rect)
        return {0, 0};
    return {rect->right - rect->left, rect->bottom - rect->top};
}

// The host window's client area on the screen, where the editor must appear.
RECT clientOnScreen(HWND window, SIZE size)
{
    POINT origin = {0, 0};
    ClientToScreen(window, &origin);
    return {origin.x, origin.y, origin.x + size.cx, origin.y + size.cy};
}
}  // namespace

CServerEditor::~CServerEditor()
{
    if (m_hOverlay)
        DestroyWindow(m_hOverlay);
}

bool CServerEditor::runsUnderWine()
{
    // Wine's ntdll exports this function and Windows' does not.
    HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

VstIntPtr CServerEditor::open(AEffect *effect, HWND hostWindow)
{
    if (!hostWindow || !IsWindow(hostWindow))
        return 0;
    // A host that opens the editor again without closing it gets it once, in its new window.
    if (isOpen())
        close(effect);
    m_hHostWindow = hostWindow;
    if (!runsUnderWine())
        return effect->dispatcher(effect, effEditOpen, 0, 0, hostWindow, 0.0f);
    if (!makeOverlay(effect))
    {
        // Left set, this would make isOpen true, and the next open would send effEditClose for an
        // editor that was never opened.
        m_hHostWindow = nullptr;
        return 0;
    }
    VstIntPtr opened = effect->dispatcher(effect, effEditOpen, 0, 0, m_hOverlay, 0.0f);
    follow(effect);
    return opened;
}

bool CServerEditor::makeOverlay(AEffect *effect)
{
    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
    windowClass.lpszClassName = kOverlayClass;
    // On a later open the class exists already and this call fails, which does no harm: the window
    // below finds the class by name.
    RegisterClassW(&windowClass);
    const RECT place = clientOnScreen(m_hHostWindow, editorSize(effect));
    m_hOverlay = CreateWindowExW(WS_EX_TOOLWINDOW, kOverlayClass, L"", WS_POPUP | WS_CLIPCHILDREN, place.left,
                                 place.top, place.right - place.left, place.bottom - place.top,
                                 GetAncestor(m_hHostWindow, GA_ROOT), nullptr, windowClass.hInstance, nullptr);
    // The popup is created hidden; these values make the first follow place and show it.
    m_placed = RECT{};
    m_bShown = false;
    return m_hOverlay != nullptr;
}

void CServerEditor::follow(AEffect *effect)
{
    if (!m_hOverlay || !effect)
        return;
    HWND top = GetAncestor(m_hHostWindow, GA_ROOT);
    const bool visible = IsWindow(m_hHostWindow) && IsWindowVisible(m_hHostWindow) && !IsIconic(top);
    if (!visible)
    {
        if (m_bShown)
            ShowWindow(m_hOverlay, SW_HIDE);
        m_bShown = false;
        return;
    }
    const RECT place = clientOnScreen(m_hHostWindow, editorSize(effect));
    if (!EqualRect(&place, &m_placed) || !m_bShown)
    {
        SetWindowPos(m_hOverlay, nullptr, place.left, place.top, place.right - place.left, place.bottom - place.top,
                     SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
        m_placed = place;
        m_bShown = true;
    }
}

void CServerEditor::close(AEffect *effect)
{
    effect->dispatcher(effect, effEditClose, 0, 0, nullptr, 0.0f);
    if (m_hOverlay)
        DestroyWindow(m_hOverlay);
    m_hOverlay = nullptr;
    m_hHostWindow = nullptr;
}
