#include "CModalDialog.h"

#include "WindowPlacement.h"

HINSTANCE CModalDialog::s_hDefaultResources = nullptr;

CModalDialog::~CModalDialog()
{
    // Only a dialog still running when its object goes has a window left to end.
    if (m_hWnd && IsWindow(m_hWnd))
        EndDialog(m_hWnd, 0);
    m_hWnd = nullptr;
}

HINSTANCE CModalDialog::GetDefaultResourceModule()
{
    return s_hDefaultResources ? s_hDefaultResources : GetModuleHandleA(nullptr);
}

INT_PTR CModalDialog::Run(HINSTANCE hResources, int nTemplateId, HWND hOwner)
{
    if (!m_bModal || m_hWnd)
        return -1;
    HINSTANCE module = hResources ? hResources : GetDefaultResourceModule();
    m_hOwner = hOwner;
    INT_PTR result = DialogBoxParamA(module, MAKEINTRESOURCEA(nTemplateId), hOwner, DialogProc,
                                     reinterpret_cast<LPARAM>(this));
    m_hWnd = nullptr;
    m_hOwner = nullptr;
    return result;
}

void CModalDialog::End(INT_PTR nResult)
{
    if (m_hWnd && m_bModal)
        EndDialog(m_hWnd, nResult);
    else if (m_hWnd)
        DestroyWindow(m_hWnd);
}

INT_PTR CModalDialog::routeCommand(WPARAM wParam)
{
    int id = LOWORD(wParam);
    if (OnCommand(id, HIWORD(wParam)))
        return TRUE;
    if (id != IDOK && id != IDCANCEL)
        return FALSE;
    End(id);
    return TRUE;
}

// A dialog procedure answers only whether it handled the message; what the control is
// answered goes into the window's result slot.
INT_PTR CModalDialog::routeNotify(NMHDR *pHeader)
{
    LRESULT result = 0;
    if (!OnNotify(pHeader, result))
        return FALSE;
    SetWindowLongPtrA(m_hWnd, DWLP_MSGRESULT, result);
    return TRUE;
}

INT_PTR CALLBACK CModalDialog::DialogProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG)
    {
        CModalDialog *dialog = reinterpret_cast<CModalDialog *>(lParam);
        SetWindowLongPtrA(hWnd, DWLP_USER, lParam);
        if (!dialog)
            return TRUE;
        dialog->m_hWnd = hWnd;
        bool defaultFocus = dialog->OnInitDialog();
        // A template places its dialog at the top left corner of the owner's client area,
        // over an editor's command bar.
        CentreWindowOver(hWnd, dialog->m_hOwner);
        return defaultFocus ? TRUE : FALSE;
    }
    CModalDialog *dialog = reinterpret_cast<CModalDialog *>(GetWindowLongPtrA(hWnd, DWLP_USER));
    if (!dialog)
        return FALSE;
    return dialog->routeMessage(message, wParam, lParam);
}

INT_PTR CModalDialog::routeMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message)
    {
    case WM_COMMAND:
        return routeCommand(wParam);
    case WM_NOTIFY:
        return lParam ? routeNotify(reinterpret_cast<NMHDR *>(lParam)) : FALSE;
    case WM_CLOSE:
        // The close box ends the dialog as Cancel would, even where the Escape key's
        // Cancel command is taken for something else.
        End(IDCANCEL);
        return TRUE;
    case WM_DESTROY:
        OnDestroy();
        return FALSE;
    default:
        return FALSE;
    }
}
