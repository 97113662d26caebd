// A tooltip window for one control: the text shows while the mouse rests on the control. An
// empty text shows nothing.
#pragma once

#include "CWindow.h"

class CToolTip : public CWindow
{
public:
    // Owned by the control's parent, which takes it away with itself.
    bool CreateFor(HWND hControl, HINSTANCE hInstance);
    void SetTipText(const char *pszText);

private:
    HWND m_hControl = nullptr;
};
