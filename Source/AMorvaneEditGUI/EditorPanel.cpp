// The parameter panel: building its rows and keeping them up to date.
#include "AMRVEditor.h"

#include "AMorvane.h"
#include "CParameterRow.h"
#include "CWindow.h"
#include "MapText.h"

#include <new>

namespace
{
constexpr DWORD kHeadingStyle = WS_CHILD | WS_VISIBLE | SS_SUNKEN | SS_CENTERIMAGE | SS_CENTER;
constexpr int kPanelTop = 48;
constexpr int kHeadingHeight = 16;
constexpr int kTrackHeadingGap = 4;
constexpr int kHeadingId = 99;
constexpr const char *kNoParametersNotice = "This machine has no parameters";
} // namespace

void AMRVEditor::BuildPanel()
{
    if (m_bPanelBuilt)
        DestroyPanel();
    if (!m_pMainWnd || !m_pEffect)
        return;
    HWND window = m_pMainWnd->GetHandle();
    // Before the rows read anything of the machine: marks for the one they showed are dropped.
    m_RefreshQueue.Reset(m_pEffect->getMachineGeneration());
    ResetScroll();
    const CMachineInfo *info = m_pEffect->getMachineInfo();
    int count = m_pEffect->getNumMachineParameters(), globals = info ? info->numGlobalParameters : 0;
    int y = kPanelTop;
    // The row table ends at 128; parameters past it get no row.
    for (int i = 0; i < count && i < kMaxRows; ++i)
    {
        if (i == 0 && globals > 0)
        {
            m_pGlobalMiniLabel = CreateHeading("Global Parameters", y);
            y += kHeadingHeight;
        }
        if (i == globals)
        {
            y += i > 0 ? kTrackHeadingGap : 0;
            m_pTrackMiniLabel = CreateHeading("Track Parameters", y);
            y += kHeadingHeight;
        }
        if (!BuildRow(i, y))
            break;
        y += CParameterRow::kHeight;
    }
    m_nScrollMax = y - kHeight > 0 ? y - kHeight : 0;
    SetScrollRange(window, SB_VERT, 0, m_nScrollMax, FALSE);
    UpdateCommandBar();
    ShowNotice(count > 0 ? nullptr : kNoParametersNotice);
    m_bPanelBuilt = true;
}

// Back to the top, with nothing to scroll until a panel says how far it goes.
void AMRVEditor::ResetScroll()
{
    HWND window = GetMainWindow();
    if (!window)
        return;
    SetScrollPos(window, SB_VERT, 0, TRUE);
    ScrollWindow(window, 0, m_nScrollPos, nullptr, nullptr);
    m_nScrollPos = 0;
    m_nScrollMax = 0;
    SetScrollRange(window, SB_VERT, 0, 0, TRUE);
}

CWindow *AMRVEditor::CreateHeading(const char *pszText, int y)
{
    CWindow *heading = new (std::nothrow) CWindow();
    // As wide as the rows: in a name label's 96 pixels the text would touch both ends.
    WindowSpec spec = {"STATIC", pszText, kHeadingStyle, {0, y, CParameterRow::kWidth, y + kHeadingHeight},
                       m_pMainWnd->GetHandle(), kHeadingId, ModuleInstance(), nullptr};
    if (heading && heading->Create(spec))
        heading->SetFont(m_pFont);
    return heading;
}

bool AMRVEditor::BuildRow(int nIndex, int y)
{
    CParameterRow *row = new (std::nothrow) CParameterRow(this);
    if (!row)
        return false;
    m_pParameters[nIndex] = row;
    ++m_nParameters;
    if (!row->Create(m_pMainWnd->GetHandle(), ModuleInstance(), y, nIndex, m_pFont))
        return false;
    char name[AMorvane::kTextSize] = "";
    m_pEffect->getParameterText(nIndex, false, name, sizeof(name));
    row->SetName(name);
    int minValue = 0, maxValue = 0;
    m_pEffect->getParameterRange(nIndex, minValue, maxValue);
    row->SetRange(minValue, maxValue);
    ShowRowValue(nIndex);
    UpdateMapText(nIndex);
    return true;
}

// The scroll position and range stay as they are; the next build resets them.
void AMRVEditor::DestroyPanel()
{
    delete m_pGlobalMiniLabel;
    m_pGlobalMiniLabel = nullptr;
    delete m_pTrackMiniLabel;
    m_pTrackMiniLabel = nullptr;
    for (int i = 0; i < m_nParameters; ++i)
    {
        delete m_pParameters[i];
        m_pParameters[i] = nullptr;
    }
    m_nParameters = 0;
    m_bPanelBuilt = false;
}

void AMRVEditor::RefreshParameter(int nIndex)
{
    // Other threads may not touch m_pMainWnd: close deletes it on the user-interface thread.
    HWND window = m_RefreshQueue.Target();
    if (!m_pEffect || !window)
        return;
    if (m_RefreshQueue.OnWindowThread())
    {
        if (!m_bClosing)
            ApplyRefresh(nIndex);
        return;
    }
    m_RefreshQueue.Mark(nIndex, m_pEffect->getMachineGeneration());
}

void AMRVEditor::ApplyPendingRefreshesIfDue()
{
    DWORD now = GetTickCount();
    if (now - m_nLastRefreshTick < kRefreshIntervalMs)
        return;
    ApplyPendingRefreshes();
}

// Rows of a machine that has gone are left as they are until the panel is rebuilt for the next.
void AMRVEditor::ApplyRefresh(int nIndex)
{
    if (!m_pEffect || !m_RefreshQueue.IsFor(m_pEffect->getMachineGeneration()))
        return;
    int count = m_pEffect->getNumMachineParameters();
    int first = nIndex < 0 ? 0 : nIndex, last = nIndex < 0 ? count - 1 : nIndex;
    for (int i = first; i <= last && i < count && i < m_nParameters; ++i)
        ShowRowValue(i);
}

// Nothing while the machine is not ready: its rows keep what they showed.
void AMRVEditor::ShowRowValue(int nIndex)
{
    int value = 0;
    char text[AMorvane::kTextSize];
    if (m_pParameters[nIndex] && m_pEffect->readParameterDisplay(nIndex, value, text, sizeof(text)))
        m_pParameters[nIndex]->ShowValue(value, text);
}

// A turn ends when its time is used up, and the next one goes on from the row after the last
// one set: a click never waits long behind the rows, and every marked row has its turn.
void AMRVEditor::ApplyPendingRefreshes()
{
    DWORD start = GetTickCount();
    m_nLastRefreshTick = start;
    if (!m_pMainWnd || m_bClosing)
        return;
    uint32_t generation = m_pEffect ? m_pEffect->getMachineGeneration() : 0;
    if (!m_pEffect || !m_RefreshQueue.IsFor(generation))
    {
        m_RefreshQueue.DropAll();
        return;
    }
    if (m_RefreshQueue.TakeAll())
        for (int i = 0; i < m_nParameters; ++i)
            m_RefreshQueue.Mark(i, generation);
    for (int turn = 0; turn < kMaxRows; ++turn)
    {
        int row = (m_nNextRefreshRow + turn) % kMaxRows;
        if (!m_RefreshQueue.Take(row))
            continue;
        ApplyRefresh(row);
        if (GetTickCount() - start >= kRefreshTurnMs)
        {
            m_nNextRefreshRow = (row + 1) % kMaxRows;
            return;
        }
    }
}

void AMRVEditor::UpdateMapText(int nIndex)
{
    if (!m_pEffect || nIndex < 0 || nIndex >= m_nParameters || nIndex >= kInputMapSize || !m_pParameters[nIndex])
        return;
    char text[64];
    if (formatMapText(m_pEffect->getParameterType(nIndex), m_pEffect->getInputMap()[nIndex], text, sizeof(text)))
        m_pParameters[nIndex]->SetMapText(text);
}
