/*
 * Wraps a GDI information context, created in the constructor and deleted in the destructor.
 */
#include "CInfoContext.h"

CInfoContext::CInfoContext(const char *pszDriver) : m_hDC(CreateICA(pszDriver, nullptr, nullptr, nullptr)) {}

CInfoContext::~CInfoContext()
{
    if (m_hDC)
        DeleteDC(m_hDC);
}

int CInfoContext::GetDeviceCaps(int nIndex) const
{
    // Answers 0 without a context; the :: reaches the Windows function instead of this method.
    return m_hDC ? ::GetDeviceCaps(m_hDC, nIndex) : 0;
}
