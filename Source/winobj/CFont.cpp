/*
 * Makes a GDI font from a size in points by asking the display for its resolution, and deletes the
 * old font before each new one.
 */
#include "CFont.h"

#include "CInfoContext.h"

#include <cstdio>

CFont::~CFont()
{
    release();
}

void CFont::release()
{
    if (m_hFont)
        DeleteObject(m_hFont);
    m_hFont = nullptr;
}

bool CFont::CreatePointFont(const char *pszFace, int nPoints)
{
    // The old font goes even if the new one fails, so no window may still be using its handle.
    release();
    CInfoContext display("DISPLAY");
    if (!display.IsValid())
        return false;
    LOGFONTA font = {};
    // Negative: the size of the characters, not of the cells.
    font.lfHeight = -MulDiv(nPoints, display.GetDeviceCaps(LOGPIXELSY), 72);
    font.lfCharSet = DEFAULT_CHARSET;
    std::snprintf(font.lfFaceName, sizeof(font.lfFaceName), "%s", pszFace);
    m_hFont = CreateFontIndirectA(&font);
    return m_hFont != nullptr;
}
