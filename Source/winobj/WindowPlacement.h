// Placing a window over another: centred, and moved no further than it takes to stay inside
// the work area of the monitor it is shown on.
#pragma once

#include <windows.h>

// Where a window the size of `window` stands centred over `over`, moved inside `workArea`.
// A window larger than the work area keeps its top left corner in it: its caption is what
// the user moves it by.
RECT CentredWithin(const RECT &window, const RECT &over, const RECT &workArea);

// Moves the window to stand centred over the other, inside the work area of the monitor
// nearest to the other. False when either is no window.
bool CentreWindowOver(HWND hWnd, HWND hOver);
