// A popup menu owned by an object, destroyed with it.
#pragma once

#include <windows.h>

class CPopupMenu
{
public:
    CPopupMenu() : m_hMenu(CreatePopupMenu()) {}
    virtual ~CPopupMenu();
    CPopupMenu(const CPopupMenu &) = delete;
    CPopupMenu &operator=(const CPopupMenu &) = delete;

    bool IsValid() const { return m_hMenu != nullptr; }
    HMENU GetHandle() const { return m_hMenu; }
    // A text item; flags must not hold MF_POPUP, whose id would be taken for a menu handle.
    bool AppendItem(UINT nFlags, UINT nId, const char *pszText);
    // Modal until the menu closes; a chosen item arrives later as WM_COMMAND to the owner.
    bool Track(int x, int y, HWND hOwner) const;

private:
    HMENU m_hMenu;
};
