// A modal dialog from a template. The object is the dialog's creation parameter and is bound
// to its window in WM_INITDIALOG, the first message that can carry it.
#pragma once

#include <windows.h>

class CModalDialog
{
public:
    CModalDialog() : m_hWnd(nullptr), m_hOwner(nullptr), m_bModal(false) {}
    virtual ~CModalDialog();
    CModalDialog(const CModalDialog &) = delete;
    CModalDialog &operator=(const CModalDialog &) = delete;

    // Runs the dialog until it ends; a null module takes the default resource module. The
    // dialog opens centred over its owner. Answers the code given to End, or -1 when the
    // dialog could not be made or the object was not marked modal.
    INT_PTR Run(HINSTANCE hResources, int nTemplateId, HWND hOwner);
    HWND GetHandle() const { return m_hWnd; }
    // A modal dialog runs its own message loop and is ended, never destroyed, by End.
    void SetModal(bool bModal) { m_bModal = bModal; }
    bool IsModal() const { return m_bModal; }

    // Where templates are looked up when no module of its own is named.
    static void SetDefaultResourceModule(HINSTANCE hModule) { s_hDefaultResources = hModule; }
    static HINSTANCE GetDefaultResourceModule();

protected:
    // Runs inside the dialog. OnInitDialog answers whether Windows should set the focus.
    virtual bool OnInitDialog() { return true; }
    // Answers whether the command was handled; unhandled IDOK and IDCANCEL end the dialog.
    virtual bool OnCommand(int nId, int nNotification) { return false; }
    // A control's notification; answers whether it was handled, and leaves in nResult what
    // the control is answered (0 unless set).
    virtual bool OnNotify(NMHDR *pHeader, LRESULT &nResult) { return false; }
    // The window is going; its controls are still there to be read.
    virtual void OnDestroy() {}
    void End(INT_PTR nResult);
    HWND GetItem(int nId) const { return GetDlgItem(m_hWnd, nId); }

private:
    static INT_PTR CALLBACK DialogProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
    INT_PTR routeCommand(WPARAM wParam);
    INT_PTR routeNotify(NMHDR *pHeader);
    INT_PTR routeMessage(UINT message, WPARAM wParam, LPARAM lParam);

    static HINSTANCE s_hDefaultResources;
    HWND m_hWnd;
    HWND m_hOwner;
    bool m_bModal;
};
