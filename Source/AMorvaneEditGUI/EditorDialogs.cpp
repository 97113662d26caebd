// The editor's dialogs: About and Attributes from the command bar, Mapping from a row.
#include "AMRVEditor.h"

#include "AMorvane.h"
#include "CAboutDialog.h"
#include "CAttributesDialog.h"
#include "CMappingDialog.h"
#include "CWindowLife.h"
#include "resource.h"

namespace
{
// A box of ours is a dialog of this thread with our caption, owned by the editor's top window.
struct BoxSearch
{
    HWND hOwner;
    HWND hFound;
};

BOOL CALLBACK findOurBox(HWND window, LPARAM lParam)
{
    BoxSearch *search = reinterpret_cast<BoxSearch *>(lParam);
    char name[16] = {};
    char caption[16] = {};
    GetClassNameA(window, name, sizeof(name));
    GetWindowTextA(window, caption, sizeof(caption));
    if (lstrcmpA(name, "#32770") != 0 || lstrcmpA(caption, "Quarnel") != 0 ||
        GetWindow(window, GW_OWNER) != search->hOwner)
        return TRUE;
    search->hFound = window;
    return FALSE;
}
} // namespace

bool AMRVEditor::RunDialog(CModalDialog &dialog, int nTemplateId, INT_PTR &nResult)
{
    CLifeHold life(m_pWindowLife);
    dialog.SetModal(true);
    HWND focus = GetFocus();
    m_pRunningDialog = &dialog;
    nResult = dialog.Run(DialogResourceModule(), nTemplateId, GetMainWindow());
    if (!life.Alive())
        return false;
    m_pRunningDialog = nullptr;
    if (focus && IsWindow(focus))
        SetFocus(focus);
    // The window may be gone without a close: the host destroyed its own window meanwhile.
    if (HasWindow())
        UpdateWindow(GetMainWindow());
    ResumeRequests();
    return true;
}

// A dialog or menu ends as if cancelled; the dialog's window goes at once, so that its last
// messages still find everything it uses. A box of ours ends as if answered.
void AMRVEditor::EndModalLoops()
{
    if (m_pRunningDialog && m_pRunningDialog->GetHandle())
    {
        HWND dialog = m_pRunningDialog->GetHandle();
        EndDialog(dialog, IDCANCEL);
        if (m_bClosing)
            DestroyWindow(dialog);
    }
    if (m_bMenuRunning)
        EndMenu();
    HWND main = GetMainWindow();
    BoxSearch search = {main ? GetAncestor(main, GA_ROOT) : nullptr, nullptr};
    if (m_bClosing && m_bShowingMessage && search.hOwner)
        EnumThreadWindows(GetCurrentThreadId(), findOurBox, reinterpret_cast<LPARAM>(&search));
    if (search.hFound)
        EndDialog(search.hFound, IDOK);
}

bool AMRVEditor::OnAbout()
{
    CAboutDialog dialog(m_pEffect, m_pFont);
    INT_PTR result = 0;
    return RunDialog(dialog, IDD_ABOUT, result);
}

// On OK the dialog has written the attributes itself.
bool AMRVEditor::OnAttributes()
{
    CAttributesDialog dialog(m_pEffect, m_pFont);
    INT_PTR result = 0;
    return RunDialog(dialog, IDD_ATTRIBUTES, result);
}

bool AMRVEditor::OnMapField(int nIndex)
{
    if (!m_pEffect || nIndex < 0 || nIndex >= kInputMapSize)
        return true;
    CMappingDialog dialog(m_pEffect, m_pFont, nIndex);
    INT_PTR result = 0;
    if (!RunDialog(dialog, IDD_MAPPING, result))
        return false;
    if (result != IDOK)
        return true;
    dialog.CopyResult(&m_pEffect->getInputMap()[nIndex]);
    UpdateMapText(nIndex);
    return true;
}
