#include "CComboBox.h"

bool CComboBox::AddString(const char *pszText)
{
    LRESULT result = Send(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(pszText));
    return result != CB_ERR && result != CB_ERRSPACE;
}

int CComboBox::AddItem(const char *pszText, LPARAM nData)
{
    LRESULT index = Send(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(pszText));
    if (index == CB_ERR || index == CB_ERRSPACE)
        return -1;
    Send(CB_SETITEMDATA, static_cast<WPARAM>(index), nData);
    return static_cast<int>(index);
}

LPARAM CComboBox::GetItemData(int nIndex) const
{
    if (nIndex < 0)
        return 0;
    LRESULT data = Send(CB_GETITEMDATA, static_cast<WPARAM>(nIndex));
    return data == CB_ERR ? 0 : data;
}

int CComboBox::GetCount() const
{
    return static_cast<int>(Send(CB_GETCOUNT));
}

int CComboBox::GetCurSel() const
{
    // CB_ERR when nothing is selected, so test it before using it as an index.
    return static_cast<int>(Send(CB_GETCURSEL));
}

int CComboBox::FindString(const char *pszText) const
{
    // A start of -1 searches the whole list from its first item.
    return static_cast<int>(Send(CB_FINDSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(pszText)));
}

bool CComboBox::GetItemText(int nIndex, char *pszText, int nSize) const
{
    if (!pszText || nSize <= 0 || nIndex < 0)
        return false;
    LRESULT length = Send(CB_GETLBTEXTLEN, static_cast<WPARAM>(nIndex));
    // CB_GETLBTEXT copies without a bound, so the length is checked first.
    if (length == CB_ERR || length >= nSize)
        return false;
    return Send(CB_GETLBTEXT, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(pszText)) != CB_ERR;
}
