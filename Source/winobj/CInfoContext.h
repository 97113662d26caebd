// An information context for a device: asks about it without drawing on it.
#pragma once

#include <windows.h>

class CInfoContext
{
public:
    explicit CInfoContext(const char *pszDriver);
    virtual ~CInfoContext();
    CInfoContext(const CInfoContext &) = delete;
    CInfoContext &operator=(const CInfoContext &) = delete;

    bool IsValid() const { return m_hDC != nullptr; }
    int GetDeviceCaps(int nIndex) const;

private:
    HDC m_hDC;
};
