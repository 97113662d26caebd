// A report-view list ("SysListView32") whose cells are texts.
#pragma once

#include "CWindow.h"

class CListView : public CWindow
{
public:
    // Makes sure the list's window class exists: the common controls are asked to register
    // it once per process, found at run time so nothing is imported for it.
    static bool EnsureClassRegistered();

    bool AppendColumn(const char *pszHeading, int nWidth);
    // Adds a row at the end with its first cell; answers its index, or -1.
    int AppendRow(const char *pszText);
    void SetCellText(int nRow, int nColumn, const char *pszText);
    // Copies the cell into a buffer of nSize bytes, always terminated.
    void GetCellText(int nRow, int nColumn, char *pszText, int nSize) const;
    int GetRowCount() const;
    // Selects the row and deselects every other.
    void SelectOnly(int nRow);
    bool IsSelected(int nRow) const;
    // Adds list-view extended styles (LVS_EX_...).
    void AddExtendedStyle(DWORD dwStyle);

    int GetColumnWidth(int nColumn) const;
    void SetColumnWidth(int nColumn, int nWidth);
    // Widens the column to its widest text as the list would show it; never narrows it.
    void WidenColumnToTexts(int nColumn);
    int GetClientWidth() const;

private:
    int m_nColumns = 0;
};
