#include "WindowPlacement.h"

#include <algorithm>

namespace
{
// One axis: the start of a span of `size` centred over [overStart, overEnd), then pulled
// inside [areaStart, areaEnd) with the start winning when it cannot fit.
LONG centredStart(LONG size, LONG overStart, LONG overEnd, LONG areaStart, LONG areaEnd)
{
    LONG start = overStart + (overEnd - overStart - size) / 2;
    start = std::min(start, areaEnd - size);
    return std::max(start, areaStart);
}
} // namespace

RECT CentredWithin(const RECT &window, const RECT &over, const RECT &workArea)
{
    LONG width = window.right - window.left;
    LONG height = window.bottom - window.top;
    LONG left = centredStart(width, over.left, over.right, workArea.left, workArea.right);
    LONG top = centredStart(height, over.top, over.bottom, workArea.top, workArea.bottom);
    return {left, top, left + width, top + height};
}

bool CentreWindowOver(HWND hWnd, HWND hOver)
{
    RECT window = {};
    RECT over = {};
    if (!hWnd || !hOver || !GetWindowRect(hWnd, &window) || !GetWindowRect(hOver, &over))
        return false;
    MONITORINFO monitor = {};
    monitor.cbSize = sizeof(monitor);
    if (!GetMonitorInfoA(MonitorFromRect(&over, MONITOR_DEFAULTTONEAREST), &monitor))
        return false;
    RECT placed = CentredWithin(window, over, monitor.rcWork);
    return SetWindowPos(hWnd, nullptr, placed.left, placed.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE) != 0;
}
