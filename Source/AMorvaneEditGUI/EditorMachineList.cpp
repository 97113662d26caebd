// The machine list: every DLL of the catalogue, those the plug-in cannot load greyed, with
// the reason as the list's tip while one of them is chosen.
#include "AMRVEditor.h"

#include "AMorvane.h"
#include "CComboBox.h"
#include "CFont.h"
#include "CMachineDatabase.h"
#include "CToolTip.h"

#include <new>

namespace
{
constexpr const char *kNoMachinesLine = "<could not find any Buzz plug-ins>";
// Left of the text, as the system's own list items have it.
constexpr int kTextIndent = 2;

// An unscanned catalogue counts -1 entries: it has none.
int catalogueSize()
{
    CMachineDatabase *database = AMRVEditor::s_pDatabase;
    return database && database->m_nCount > 0 ? database->m_nCount : 0;
}

// Each item carries its catalogue index + 1; the line that says there is none carries 0.
const MachineEntry *entryOf(LPARAM data)
{
    return AMRVEditor::s_pDatabase && data > 0 ? AMRVEditor::s_pDatabase->GetEntry(static_cast<int>(data - 1))
                                               : nullptr;
}
} // namespace

bool AMRVEditor::HasMachines()
{
    return catalogueSize() > 0;
}

// The list is filled at each open and never while open: the catalogue does not change.
void AMRVEditor::FillMachineList()
{
    m_pDllList->ResetContent();
    for (int i = 0; i < catalogueSize(); ++i)
        m_pDllList->AddItem(s_pDatabase->GetEntry(i)->szFileName, i + 1);
    if (catalogueSize() == 0)
        m_pDllList->AddItem(kNoMachinesLine, 0);
    m_pDllList->SetCurSel(0);
    UpdateMachineTip();
}

// Without a tip the list still greys what it cannot load.
void AMRVEditor::CreateMachineTip()
{
    m_pMachineTip = new (std::nothrow) CToolTip();
    if (m_pMachineTip && !m_pMachineTip->CreateFor(m_pDllList->GetHandle(), ModuleInstance()))
    {
        delete m_pMachineTip;
        m_pMachineTip = nullptr;
    }
}

const MachineEntry *AMRVEditor::SelectedEntry() const
{
    return m_pDllList ? entryOf(m_pDllList->GetItemData(m_pDllList->GetCurSel())) : nullptr;
}

void AMRVEditor::UpdateMachineTip()
{
    const MachineEntry *entry = SelectedEntry();
    if (m_pMachineTip)
        m_pMachineTip->SetTipText(entry && !entry->bLoadable ? entry->szReason : "");
}

bool AMRVEditor::OnListItemMessage(UINT message, LPARAM lParam)
{
    if (message == WM_MEASUREITEM && reinterpret_cast<MEASUREITEMSTRUCT *>(lParam)->CtlID == kDllListId)
    {
        MeasureListItem(*reinterpret_cast<MEASUREITEMSTRUCT *>(lParam));
        return true;
    }
    if (message == WM_DRAWITEM && reinterpret_cast<DRAWITEMSTRUCT *>(lParam)->CtlID == kDllListId)
    {
        DrawListItem(*reinterpret_cast<DRAWITEMSTRUCT *>(lParam));
        return true;
    }
    return false;
}

// One line of the editor's font; sent while the list is being made, before it has the font.
void AMRVEditor::MeasureListItem(MEASUREITEMSTRUCT &item) const
{
    HWND window = m_pMainWnd ? m_pMainWnd->GetHandle() : nullptr;
    HDC context = GetDC(window);
    HGDIOBJ previous = m_pFont && m_pFont->GetHandle() ? SelectObject(context, m_pFont->GetHandle()) : nullptr;
    TEXTMETRICA metrics = {};
    GetTextMetricsA(context, &metrics);
    if (previous)
        SelectObject(context, previous);
    ReleaseDC(window, context);
    item.itemHeight = metrics.tmHeight > 0 ? static_cast<UINT>(metrics.tmHeight + 1) : 14;
}

void AMRVEditor::DrawListItem(const DRAWITEMSTRUCT &item) const
{
    const bool selected = (item.itemState & ODS_SELECTED) != 0;
    FillRect(item.hDC, &item.rcItem, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    if (item.itemID == static_cast<UINT>(-1))
        return;
    char text[AMorvane::kTextSize] = {};
    LRESULT length = SendMessageA(item.hwndItem, CB_GETLBTEXTLEN, item.itemID, 0);
    if (length != CB_ERR && length < static_cast<LRESULT>(sizeof(text)))
        SendMessageA(item.hwndItem, CB_GETLBTEXT, item.itemID, reinterpret_cast<LPARAM>(text));
    const MachineEntry *entry = entryOf(static_cast<LPARAM>(item.itemData));
    const bool greyed = (entry && !entry->bLoadable) || (item.itemState & ODS_DISABLED);
    SetBkMode(item.hDC, TRANSPARENT);
    SetTextColor(item.hDC, GetSysColor(greyed ? COLOR_GRAYTEXT : selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    HGDIOBJ previous = m_pFont && m_pFont->GetHandle() ? SelectObject(item.hDC, m_pFont->GetHandle()) : nullptr;
    RECT place = item.rcItem;
    place.left += kTextIndent;
    DrawTextA(item.hDC, text, -1, &place, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
    if (previous)
        SelectObject(item.hDC, previous);
    if (item.itemState & ODS_FOCUS)
        DrawFocusRect(item.hDC, &item.rcItem);
}
