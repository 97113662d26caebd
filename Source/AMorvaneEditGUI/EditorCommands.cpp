// The editor window's messages and the command bar's commands.
#include "AMRVEditor.h"

#include "AMorvane.h"
#include "CComboBox.h"
#include "CMachineDatabase.h"
#include "CPopupMenu.h"
#include "CWindow.h"
#include "CWindowLife.h"
#include "CommandLines.h"

#include <cstdio>

LRESULT CALLBACK AMRVEditor::EditorWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Messages sent while the window is being made arrive before the editor is attached.
    // Whatever was handled, the editor may be gone afterwards: a dialog's loop ran the host's
    // messages, and the host closed the plug-in.
    AMRVEditor *editor = reinterpret_cast<AMRVEditor *>(GetWindowLongPtrA(hWnd, GWLP_USERDATA));
    if (editor && message == WM_COMMAND)
        editor->OnCommand(LOWORD(wParam));
    else if (editor && !editor->OnListItemMessage(message, lParam) && !editor->OnWindowMessage(message))
        editor->OnPanelMessage(message, wParam, lParam);
    return DefWindowProcA(hWnd, message, wParam, lParam);
}

bool AMRVEditor::OnWindowMessage(UINT message)
{
    switch (message)
    {
    case kRebuildMessage:
        OnRebuildRequest();
        return true;
    case kMessageWaiting:
        ShowPendingMessages();
        return true;
    case WM_DESTROY:
        // Destroyed with the host's window, before any close: other threads stop posting.
        Publish(nullptr);
        return true;
    default:
        return false;
    }
}

void AMRVEditor::OnCommand(int nId)
{
    bool stillOpen = true;
    switch (nId)
    {
    case kLoadId:
        OnLoad();
        break;
    case kCommandsId:
        stillOpen = ShowCommandsMenu();
        break;
    case kResetId:
        OnReset();
        break;
    case kAboutId:
        stillOpen = OnAbout();
        break;
    case kAttributesId:
        stillOpen = OnAttributes();
        break;
    case kVoicesId:
        stillOpen = ShowVoicesMenu();
        break;
    case kDllListId:
        UpdateMachineTip();
        break;
    default:
        break;
    }
    if (stillOpen && nId >= kFirstMachineCommandId && nId <= kLastMachineCommandId && m_pEffect)
        m_pEffect->executeCommand(nId - kFirstMachineCommandId);
    if (stillOpen && nId >= kFirstVoicesCommandId && nId <= kLastVoicesCommandId)
        OnVoices(nId - kFirstVoicesCommandId + 1);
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
    // A greyed entry loads nothing, and the machine there stays.
    if (!entry->bLoadable)
    {
        m_pEffect->reportMessage(entry->szReason);
        return;
    }
    // A failed load says why; the window then shows that no machine is there. The rebuild the
    // load asks for is done here and now.
    if (!m_pEffect->loadMachine(entry->szPath, name, true) && *m_pEffect->getLoadProblem())
        m_pEffect->reportMessage(m_pEffect->getLoadProblem());
    m_bRebuildRequested.store(false);
    if (m_pEffect->isLoaded())
    {
        BuildPanel();
        return;
    }
    DestroyPanel();
    SetNoMachineState();
}

// Line k of the machine's Commands text is command k, id 400 + k; ids past 499 run nothing.
// A line beginning with "/" names a submenu the machine cannot supply: marking it MF_POPUP
// would make Windows take its id for a menu handle, so it shows as a disabled item instead.
bool AMRVEditor::ShowCommandsMenu()
{
    const CMachineInfo *info = m_pEffect ? m_pEffect->getMachineInfo() : nullptr;
    CPopupMenu menu;
    if (!info || !info->Commands || !menu.IsValid())
        return true;
    char line[AMorvane::kTextSize];
    const char *next = info->Commands;
    for (UINT id = kFirstMachineCommandId; next; ++id)
    {
        next = NextCommandLine(next, line, sizeof(line));
        bool submenu = line[0] == '/';
        menu.AppendItem(submenu ? MF_GRAYED : 0, id, submenu ? line + 1 : line);
    }
    return TrackMenuBelow(menu, m_pCommandsButton);
}

// The menu under its button; false when the window was closed while it ran.
bool AMRVEditor::TrackMenuBelow(const CPopupMenu &menu, CWindow *pButton)
{
    RECT button = {};
    GetWindowRect(pButton->GetHandle(), &button);
    CLifeHold life(m_pWindowLife);
    m_bMenuRunning = true;
    menu.Track(button.left, button.bottom, m_pMainWnd->GetHandle());
    if (!life.Alive())
        return false;
    m_bMenuRunning = false;
    ResumeRequests();
    return true;
}

// 1 to the most the machine can play, the present number checked.
bool AMRVEditor::ShowVoicesMenu()
{
    CPopupMenu menu;
    if (!m_pEffect || !menu.IsValid())
        return true;
    for (int voices = 1; voices <= m_pEffect->getMaxVoices(); ++voices)
    {
        char text[8];
        std::snprintf(text, sizeof(text), "%d", voices);
        menu.AppendItem(voices == m_pEffect->getVoices() ? MF_CHECKED : 0, kFirstVoicesCommandId + voices - 1, text);
    }
    return TrackMenuBelow(menu, m_pVoicesButton);
}

void AMRVEditor::OnVoices(int nVoices)
{
    if (m_pEffect)
        m_pEffect->setVoices(nVoices);
    UpdateVoicesButton();
}

// The rows follow through the adapter's refresh calls.
void AMRVEditor::OnReset()
{
    if (m_pEffect)
        m_pEffect->resetToDefaults();
}
