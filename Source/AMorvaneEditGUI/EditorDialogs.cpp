// The editor's dialogs: About and Attributes from the command bar, Mapping from a row.
#include "AMRVEditor.h"

#include "AMorvane.h"
#include "CAboutDialog.h"
#include "CAttributesDialog.h"
#include "CMappingDialog.h"
#include "resource.h"

INT_PTR AMRVEditor::RunDialog(CModalDialog &dialog, int nTemplateId)
{
    dialog.SetModal(true);
    HWND focus = GetFocus();
    INT_PTR result = dialog.Run(DialogResourceModule(), nTemplateId, GetMainWindow());
    if (focus)
        SetFocus(focus);
    // The dialog may have ended with the window it was over, closed by the host meanwhile.
    HWND window = GetMainWindow();
    if (window && IsWindow(window))
        UpdateWindow(window);
    return result;
}

void AMRVEditor::OnAbout()
{
    CAboutDialog dialog(m_pEffect, m_pFont);
    RunDialog(dialog, IDD_ABOUT);
}

// On OK the dialog has written the attributes itself.
void AMRVEditor::OnAttributes()
{
    CAttributesDialog dialog(m_pEffect, m_pFont);
    RunDialog(dialog, IDD_ATTRIBUTES);
}

void AMRVEditor::OnMapField(int nIndex)
{
    if (!m_pEffect || nIndex < 0 || nIndex >= kInputMapSize)
        return;
    CMappingDialog dialog(m_pEffect, m_pFont, nIndex);
    if (RunDialog(dialog, IDD_MAPPING) != IDOK)
        return;
    dialog.CopyResult(&m_pEffect->getInputMap()[nIndex]);
    UpdateMapText(nIndex);
}
