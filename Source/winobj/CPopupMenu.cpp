/*
 * Owns a popup menu handle, adds text items to it and shows it at a point on the screen.
 */
#include "CPopupMenu.h"

CPopupMenu::~CPopupMenu()
{
    if (m_hMenu)
        DestroyMenu(m_hMenu);
}

bool CPopupMenu::AppendItem(UINT nFlags, UINT nId, const char *pszText)
{
    // With MF_POPUP the id would have to be a submenu handle, so that flag is refused.
    if (!m_hMenu || (nFlags & MF_POPUP))
        return false;
    return AppendMenuA(m_hMenu, nFlags | MF_STRING, nId, pszText) != 0;
}

bool CPopupMenu::Track(int x, int y, HWND hOwner) const
{
    // The result says whether the menu was shown, not what was picked; the choice reaches hOwner
    // as WM_COMMAND.
    return m_hMenu && TrackPopupMenu(m_hMenu, 0, x, y, 0, hOwner, nullptr) != 0;
}
