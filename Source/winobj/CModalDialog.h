// A modal dialog from a template. The object is the dialog's creation parameter and is bound
// to its window in WM_INITDIALOG, the first message that can carry it.
#pragma once

#include <windows.h>

class CModalDialog
{
public:
    CModalDialog() : m_hWnd(nullptr) {}
    virtual ~CModalDialog();
    CModalDialog(const CModalDialog &) = delete;
    CModalDialog &operator=(const CModalDialog &) = delete;

    // Runs the dialog until it ends; a null module takes the default resource module.
    // Answers the code given to End, or -1 when the dialog could not be made.
    INT_PTR Run(HINSTANCE hResources, int nTemplateId, HWND hOwner);
    HWND GetHandle() const { return m_hWnd; }

    // Where templates are looked up when no module of its own is named.
    static void SetDefaultResourceModule(HINSTANCE hModule) { s_hDefaultResources = hModule; }
    static HINSTANCE GetDefaultResourceModule();

protected:
    // Runs inside the dialog. OnInitDialog answers whether Windows should set the focus.
    virtual bool OnInitDialog() { return true; }
    // Answers whether the command was handled; unhandled IDOK and IDCANCEL end the dialog.
    virtual bool OnCommand(int nId, int nNotification) { return false; }
    void End(INT_PTR nResult);
    HWND GetItem(int nId) const { return GetDlgItem(m_hWnd, nId); }

private:
    static INT_PTR CALLBACK DialogProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
    INT_PTR routeCommand(WPARAM wParam);

    static HINSTANCE s_hDefaultResources;
    HWND m_hWnd;
};
