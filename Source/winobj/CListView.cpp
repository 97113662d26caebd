#include "CListView.h"

#include "CommonControls.h"

#include <commctrl.h>

bool CListView::EnsureClassRegistered()
{
    static const bool s_bRegistered = RegisterCommonControls(ICC_LISTVIEW_CLASSES);
    return s_bRegistered;
}

bool CListView::AppendColumn(const char *pszHeading, int nWidth)
{
    LVCOLUMNA column = {};
    column.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
    column.fmt = LVCFMT_LEFT;
    column.cx = nWidth;
    column.pszText = const_cast<char *>(pszHeading);
    // m_nColumns serves as both the position of the new column and its subitem number, which keeps
    // column n showing cell n. It grows only after success, so a failed insert leaves no gap.
    column.iSubItem = m_nColumns;
    if (Send(LVM_INSERTCOLUMNA, static_cast<WPARAM>(m_nColumns), reinterpret_cast<LPARAM>(&column)) < 0)
        return false;
    ++m_nColumns;
    return true;
}

int CListView::AppendRow(const char *pszText)
{
    LVITEMA item = {};
    item.mask = LVIF_TEXT;
    // The current count is one past the last row, so the new row lands at the end: with 3 rows it
    // gets index 3.
    item.iItem = GetRowCount();
    item.pszText = const_cast<char *>(pszText ? pszText : "");
    // Without a window the answer is -1, the same as for a failed insert.
    return m_hWnd ? static_cast<int>(Send(LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item))) : -1;
}

void CListView::SetCellText(int nRow, int nColumn, const char *pszText)
{
    LVITEMA item = {};
    // The row goes in the message parameter, the column in the structure; column 0 is the text
    // given to AppendRow.
    item.iSubItem = nColumn;
    item.pszText = const_cast<char *>(pszText ? pszText : "");
    Send(LVM_SETITEMTEXTA, static_cast<WPARAM>(nRow), reinterpret_cast<LPARAM>(&item));
}

void CListView::GetCellText(int nRow, int nColumn, char *pszText, int nSize) const
{
    if (!pszText || nSize <= 0)
        return;
    // Leaves an empty string if the message fails or the cell does not exist.
    pszText[0] = 0;
    LVITEMA item = {};
    item.iSubItem = nColumn;
    item.pszText = pszText;
    item.cchTextMax = nSize;
    Send(LVM_GETITEMTEXTA, static_cast<WPARAM>(nRow), reinterpret_cast<LPARAM>(&item));
    pszText[nSize - 1] = 0;
}

int CListView::GetRowCount() const
{
    return static_cast<int>(Send(LVM_GETITEMCOUNT));
}

void CListView::SelectOnly(int nRow)
{
    LVITEMA item = {};
    // The mask limits both messages to selection and focus, so other item states survive. Clearing
    // has to come first, or it would undo the selection of nRow.
    item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    item.state = 0;
    // Row -1 stands for every row.
    Send(LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&item));
    item.state = LVIS_SELECTED | LVIS_FOCUSED;
    Send(LVM_SETITEMSTATE, static_cast<WPARAM>(nRow), reinterpret_cast<LPARAM>(&item));
}

bool CListView::IsSelected(int nRow) const
{
    return (Send(LVM_GETITEMSTATE, static_cast<WPARAM>(nRow), LVIS_SELECTED) & LVIS_SELECTED) != 0;
}

void CListView::AddExtendedStyle(DWORD dwStyle)
{
    // The first argument is the mask of styles to change, so those already set are kept.
    Send(LVM_SETEXTENDEDLISTVIEWSTYLE, dwStyle, dwStyle);
}

int CListView::GetColumnWidth(int nColumn) const
{
    return static_cast<int>(Send(LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(nColumn)));
}

void CListView::SetColumnWidth(int nColumn, int nWidth)
{
    Send(LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(nColumn), MAKELPARAM(nWidth, 0));
}

void CListView::WidenColumnToTexts(int nColumn)
{
    int width = GetColumnWidth(nColumn);
    // Autosizing fits the texts in the cells and ignores the heading, so it can also shrink the
    // column. From a width of 120, texts needing 80 are put back to 120 below, while texts needing
    // 150 keep 150.
    Send(LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(nColumn), MAKELPARAM(LVSCW_AUTOSIZE, 0));
    if (GetColumnWidth(nColumn) < width)
        SetColumnWidth(nColumn, width);
}

int CListView::GetClientWidth() const
{
    // Starts at zero, so the width is 0 without a window.
    RECT client = {};
    if (m_hWnd)
        GetClientRect(m_hWnd, &client);
    return client.right - client.left;
}
