// A native window or control owned by an object: the object destroys the window with itself.
#pragma once

#include <windows.h>

class CFont;

struct WindowSpec
{
    const char *pszClass;
    const char *pszText;
    DWORD dwStyle;
    RECT rect;      // in the parent's client coordinates; the window is right-left wide
    HWND hParent;
    int nId;        // child id; 0 for none
    HINSTANCE hInstance;
    void *pParam;   // creation parameter, seen by WM_CREATE
};

class CWindow
{
public:
    CWindow() : m_hWnd(nullptr), m_bOwned(true) {}
    virtual ~CWindow();
    CWindow(const CWindow &) = delete;
    CWindow &operator=(const CWindow &) = delete;

    // False when the window could not be made, or this object already owns one.
    virtual bool Create(const WindowSpec &spec);
    // Binds a window someone else owns, such as a dialog's control: it is never destroyed
    // by this object. False when this object already holds a window or there is none.
    bool Attach(HWND hWnd);
    HWND GetHandle() const { return m_hWnd; }
    bool Exists() const { return m_hWnd && IsWindow(m_hWnd); }

    void SetText(const char *pszText);
    // Copies the text into a buffer of nSize bytes, always terminated; empty without a window.
    void GetText(char *pszText, int nSize) const;

    void Enable(bool bEnabled);
    void SetFont(const CFont *pFont);
    LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;

protected:
    HWND m_hWnd;
    bool m_bOwned;
};
