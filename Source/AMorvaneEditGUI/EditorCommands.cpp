// The editor window's messages and the command bar's commands.
#include "AMRVEditor.h"

#include "AMorvane.h"
#include "CComboBox.h"
#include "CMachineDatabase.h"
#include "CPopupMenu.h"
#include "CWindow.h"
#include "CommandLines.h"

LRESULT CALLBACK AMRVEditor::EditorWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Messages sent while the window is being made arrive before the editor is attached.
    AMRVEditor *editor = reinterpret_cast<AMRVEditor *>(GetWindowLongPtrA(hWnd, GWLP_USERDATA));
    if (editor && message == WM_COMMAND)
        editor->OnCommand(LOWORD(wParam));
    else if (editor)
        editor->OnPanelMessage(message, wParam, lParam);
    return DefWindowProcA(hWnd, message, wParam, lParam);
}

void AMRVEditor::OnCommand(int nId)
{
    switch (nId)
    {
    case kLoadId:
        OnLoad();
        break;
    case kCommandsId:
        ShowCommandsMenu();
        break;
    case kResetId:
        OnReset();
        break;
    case kAboutId:
        OnAbout();
        break;
    case kAttributesId:
        OnAttributes();
        break;
    default:
        // The list's notifications.
        break;
    }
    if (nId >= kFirstMachineCommandId && nId <= kLastMachineCommandId && m_pEffect)
        m_pEffect->executeCommand(nId - kFirstMachineCommandId);
}

void AMRVEditor::OnLoad()
{
    if (!m_pEffect || !m_pDllList || !s_pDatabase)
        return;
    char name[AMorvane::kTextSize] = {};
    if (!m_pDllList->GetItemText(m_pDllList->GetCurSel(), name, sizeof(name)))
        return;
    const MachineEntry *entry = s_pDatabase->GetEntry(s_pDatabase->FindByFileName(name));
    if (!entry)
        return;
    // A failed load says nothing; the window just shows that no machine is there.
    m_pEffect->loadMachine(entry->szPath, name, true);
    if (m_pEffect->isLoaded())
    {
        BuildPanel();
        return;
    }
    DestroyPanel();
    m_pAttributesButton->Enable(false);
    m_pCommandsButton->Enable(false);
    m_pResetButton->Enable(false);
}

// Line k of the machine's Commands text is command k, id 400 + k; ids past 499 run nothing.
// A line beginning with "/" names a submenu the machine cannot supply: marking it MF_POPUP
// would make Windows take its id for a menu handle, so it shows as a disabled item instead.
void AMRVEditor::ShowCommandsMenu()
{
    const CMachineInfo *info = m_pEffect ? m_pEffect->getMachineInfo() : nullptr;
    CPopupMenu menu;
    if (!info || !info->Commands || !menu.IsValid())
        return;
    char line[AMorvane::kTextSize];
    const char *next = info->Commands;
    for (UINT id = kFirstMachineCommandId; next; ++id)
    {
        next = NextCommandLine(next, line, sizeof(line));
        bool submenu = line[0] == '/';
        menu.AppendItem(submenu ? MF_GRAYED : 0, id, submenu ? line + 1 : line);
    }
    RECT button = {};
    GetWindowRect(m_pCommandsButton->GetHandle(), &button);
    menu.Track(button.left, button.bottom, m_pMainWnd->GetHandle());
}

// The rows follow through the adapter's refresh calls.
void AMRVEditor::OnReset()
{
    if (m_pEffect)
        m_pEffect->resetToDefaults();
}
