#include "CAttributesDialog.h"

#include "AMorvane.h"
#include "DialogText.h"
#include "resource.h"

#include <cassert>
#include <commctrl.h>
#include <memory>
#include <new>

namespace
{
struct ColumnSpec
{
    const char *pszHeading;
    int nWidth;
};
const ColumnSpec kColumns[] = {{"Attribute", 128}, {"Value", 64}, {"Min", 64}, {"Max", 64}, {"Default", 64}};
const char kNotSetMessage[] = "The machine was busy for too long to take its attributes: none of them was set. "
                              "Press OK to try again, or Cancel to leave them as they were.";
} // namespace

CAttributesDialog::CAttributesDialog(AMorvane *pEffect, const CFont *pFont)
    : m_selected(0), m_pEffect(pEffect), m_pFont(pFont)
{
    CListView::EnsureClassRegistered();
}

bool CAttributesDialog::OnInitDialog()
{
    assert(m_pEffect);
    if (!m_pEffect)
    {
        End(IDCANCEL);
        return true;
    }
    BindControls();
    // The row stands marked across its cells, not only in the attribute's name.
    m_List.AddExtendedStyle(LVS_EX_FULLROWSELECT);
    AddColumns();
    int count = m_pEffect->getNumAttributes();
    for (int i = 0; i < count; ++i)
        AddRow(i);
    // Without attributes there is no value to show; the editor never opens it then.
    if (count > 0)
    {
        ShowMachineValue(0);
        m_List.SelectOnly(0);
    }
    return true;
}

void CAttributesDialog::BindControls()
{
    CWindow *controls[] = {&m_List, &m_SetButton, &m_ValueBox, &m_OkButton, &m_CancelButton, &m_ValueLabel};
    const int ids[] = {IDC_LIST, IDC_SET, IDC_VALUE, IDOK, IDCANCEL, IDC_VALUE_LABEL};
    for (int i = 0; i < 6; ++i)
    {
        controls[i]->Attach(GetItem(ids[i]));
        controls[i]->SetFont(m_pFont);
    }
}

void CAttributesDialog::AddColumns()
{
    for (const ColumnSpec &column : kColumns)
        m_List.AppendColumn(column.pszHeading, column.nWidth);
}

void CAttributesDialog::AddRow(int nIndex)
{
    const char *name = m_pEffect->getAttributeName(nIndex);
    char bounded[AMorvane::kTextSize];
    lstrcpynA(bounded, name ? name : "", sizeof(bounded));
    int row = m_List.AppendRow(bounded);
    if (row < 0)
        return;
    int minValue = 0;
    int maxValue = 0;
    m_pEffect->getAttributeRange(nIndex, minValue, maxValue);
    SetCell(row, kValue, m_pEffect->getAttribute(nIndex));
    SetCell(row, kMin, minValue);
    SetCell(row, kMax, maxValue);
    SetCell(row, kDefault, m_pEffect->getAttributeDefault(nIndex));
}

void CAttributesDialog::SetCell(int nRow, Column column, int value)
{
    char number[dialogtext::kNumberSize];
    dialogtext::FormatInteger(value, number);
    m_List.SetCellText(nRow, column, number);
}

// The box shows the machine's value, not one that Set put into the row.
void CAttributesDialog::ShowMachineValue(int nIndex)
{
    char number[dialogtext::kNumberSize];
    dialogtext::FormatInteger(m_pEffect->getAttribute(nIndex), number);
    m_ValueBox.SetText(number);
}

bool CAttributesDialog::OnNotify(NMHDR *pHeader, LRESULT &nResult)
{
    if (pHeader->idFrom != IDC_LIST)
        return false;
    switch (pHeader->code)
    {
    case LVN_ITEMCHANGED:
        return OnItemChanged(reinterpret_cast<const NMLISTVIEW *>(pHeader));
    case NM_CUSTOMDRAW:
        nResult = OnListCustomDraw(reinterpret_cast<NMLVCUSTOMDRAW *>(pHeader));
        return true;
    default:
        return false;
    }
}

bool CAttributesDialog::OnItemChanged(const NMLISTVIEW *pChange)
{
    if (pChange->uNewState == 0 || pChange->iItem < 0)
        return false;
    m_selected = pChange->iItem;
    ShowMachineValue(m_selected);
    return true;
}

// Without the focus the list greys its selection to almost nothing, and the focus is in the
// value box whenever the user types a value: the selected row keeps the highlight colours.
// The list is told the row is not selected, or it would pick its own colours for it.
LRESULT CAttributesDialog::OnListCustomDraw(NMLVCUSTOMDRAW *pDraw) const
{
    switch (pDraw->nmcd.dwDrawStage)
    {
    case CDDS_PREPAINT:
        return CDRF_NOTIFYITEMDRAW;
    case CDDS_ITEMPREPAINT:
    case CDDS_ITEMPREPAINT | CDDS_SUBITEM:
        if (m_List.IsSelected(static_cast<int>(pDraw->nmcd.dwItemSpec)))
        {
            pDraw->nmcd.uItemState &= ~CDIS_SELECTED;
            pDraw->clrText = GetSysColor(COLOR_HIGHLIGHTTEXT);
            pDraw->clrTextBk = GetSysColor(COLOR_HIGHLIGHT);
        }
        // Each cell is drawn on its own and asks again.
        return pDraw->nmcd.dwDrawStage == CDDS_ITEMPREPAINT ? CDRF_NOTIFYSUBITEMDRAW : CDRF_NEWFONT;
    default:
        return CDRF_DODEFAULT;
    }
}

bool CAttributesDialog::OnCommand(int nId, int nNotification)
{
    switch (nId)
    {
    case IDC_SET:
        OnSet();
        return true;
    case IDOK:
        OnOk();
        return true;
    case IDCANCEL:
        End(IDCANCEL);
        return true;
    default:
        return false;
    }
}

void CAttributesDialog::OnSet()
{
    if (m_selected < 0 || m_selected >= m_pEffect->getNumAttributes())
        return;
    char text[AMorvane::kTextSize];
    int32_t value = 0;
    m_ValueBox.GetText(text, sizeof(text));
    if (!dialogtext::LeadingInteger(text, value))
        value = 0;
    int minValue = 0;
    int maxValue = 0;
    m_pEffect->getAttributeRange(m_selected, minValue, maxValue);
    if (value < minValue)
        value = minValue;
    if (value > maxValue)
        value = maxValue;
    SetCell(m_selected, kValue, value);
}

// Every row at once, with one notification for them all, as Buzz tells a machine after its
// Attributes dialog. Values placed by Set are clamped already, and the others are the machine's
// own. Where the machine could not take them, the user hears so, and the dialog stays open with
// the rows as they were.
void CAttributesDialog::OnOk()
{
    int count = m_pEffect->getNumAttributes();
    std::unique_ptr<int[]> values(new (std::nothrow) int[count > 0 ? count : 1]);
    bool set = values != nullptr;
    for (int i = 0; set && i < count; ++i)
        values[i] = RowValue(i);
    set = set && m_pEffect->setAttributes(0, values.get(), count);
    if (!set)
    {
        MessageBoxA(GetHandle(), kNotSetMessage, "Quarnel", MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    End(IDOK);
}

int CAttributesDialog::RowValue(int nRow) const
{
    char text[dialogtext::kNumberSize];
    int32_t value = 0;
    m_List.GetCellText(nRow, kValue, text, sizeof(text));
    if (!dialogtext::LeadingInteger(text, value))
        value = 0;
    return value;
}
