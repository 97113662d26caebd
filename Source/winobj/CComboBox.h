// A combo box whose items are texts.
#pragma once

#include "CWindow.h"

class CComboBox : public CWindow
{
public:
    void ResetContent() { Send(CB_RESETCONTENT); }
    bool AddString(const char *pszText);
    // Adds an item carrying a value of the caller's; its index wherever sorting put it, or -1.
    int AddItem(const char *pszText, LPARAM nData);
    // 0 for an item that carries none, or for no item.
    LPARAM GetItemData(int nIndex) const;
    int GetCount() const;
    int GetCurSel() const;
    void SetCurSel(int nIndex) { Send(CB_SETCURSEL, static_cast<WPARAM>(nIndex)); }
    // Case-insensitive match of an item's beginning, from the top; CB_ERR when none.
    int FindString(const char *pszText) const;
    // Copies item nIndex into a buffer of nSize bytes; false for a missing or longer item.
    bool GetItemText(int nIndex, char *pszText, int nSize) const;
};
