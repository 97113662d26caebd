// The colours the display really shows in a rectangle of the screen, read back from a
// capture of it.
#pragma once

#include <windows.h>

#include <vector>

class ScreenPixels
{
public:
    // Captures the rectangle (screen coordinates); false when no picture came back.
    bool capture(const RECT &screenRect);
    // The colour at a point of the screen; CLR_INVALID outside the captured rectangle.
    COLORREF at(POINT screenPoint) const;

private:
    bool read(const char *path);

    RECT m_rect = {};
    LONG m_width = 0;
    LONG m_height = 0;
    bool m_bTopDown = false;
    std::vector<unsigned char> m_pixels;  // rows of blue, green, red bytes, each padded to 4
    DWORD m_rowBytes = 0;
};
