// A GDI font owned by an object, deleted with it.
#pragma once

#include <windows.h>

class CFont
{
public:
    CFont() : m_hFont(nullptr) {}
    virtual ~CFont();
    CFont(const CFont &) = delete;
    CFont &operator=(const CFont &) = delete;

    // A regular font of the face at a size in points on the display. False, and no font, when
    // the display cannot be asked or the font cannot be made.
    bool CreatePointFont(const char *pszFace, int nPoints);
    HFONT GetHandle() const { return m_hFont; }

private:
    void release();

    HFONT m_hFont;
};
