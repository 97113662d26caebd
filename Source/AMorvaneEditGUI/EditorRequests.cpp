// What other threads ask of the editor's window, and what its own thread does about it: the
// adapter's messages for the user and the rebuilds after reloads someone else started.
#include "AMRVEditor.h"

#include "AMorvane.h"
#include "CWindow.h"
#include "CWindowLife.h"

void AMRVEditor::Publish(HWND hWnd)
{
    m_RefreshQueue.Attach(hWnd);
}

// PostMessage only queues; a window destroyed meanwhile makes it fail, which leaves the request
// to the next open.
void AMRVEditor::PostToWindow(UINT message)
{
    HWND window = m_RefreshQueue.Target();
    if (window)
        PostMessageA(window, message, 0, 0);
}

void AMRVEditor::AnnounceMessage()
{
    PostToWindow(kMessageWaiting);
}

void AMRVEditor::RequestRebuild()
{
    m_bRebuildRequested.store(true);
    PostToWindow(kRebuildMessage);
}

bool AMRVEditor::HasWindow() const
{
    HWND window = GetMainWindow();
    return m_bOpen && !m_bClosing && window && IsWindow(window);
}

int AMRVEditor::ShowMessage(const char *pszText, UINT nType)
{
    return MessageBoxA(GetMainWindow(), pszText ? pszText : "", "Quarnel", nType);
}

// One box at a time: a text that arrives while a box is up is shown after it. A box that could
// not be shown (its window went without a close) leaves its text waiting for the next open.
void AMRVEditor::ShowPendingMessages()
{
    if (m_bShowingMessage || !m_pEffect)
        return;
    CLifeHold life(m_pWindowLife);
    char text[CPendingMessage::kSize];
    while (HasWindow() && m_pEffect->takePendingMessage(text, sizeof(text)))
    {
        m_bShowingMessage = true;
        int answer = ShowMessage(text, MB_OK | MB_ICONWARNING);
        if (!life.Alive())
            return;
        m_bShowingMessage = false;
        if (answer == 0)
        {
            m_pEffect->keepPendingMessage(text);
            return;
        }
    }
}

// A dialog or menu of the old machine is ended first, and the rebuild waits until its loop
// has returned, so that nothing running over the panel finds other rows than it began with.
void AMRVEditor::OnRebuildRequest()
{
    if (!m_bRebuildRequested.exchange(false) || !HasWindow())
        return;
    if (IsRunningModal())
    {
        m_bRebuildRequested.store(true);
        EndModalLoops();
        return;
    }
    RebuildForMachine();
}

void AMRVEditor::RebuildForMachine()
{
    if (m_pEffect && m_pEffect->isLoaded())
    {
        BuildPanel();
        SelectLoadedMachine();
        return;
    }
    DestroyPanel();
    SetNoMachineState();
}

void AMRVEditor::ResumeRequests()
{
    if (m_bRebuildRequested.load())
        PostToWindow(kRebuildMessage);
}
