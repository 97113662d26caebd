/*
 * Copies bytes into an owned buffer, reallocated only when too small.
 */
#include "CKeptBytes.h"

#include <cstdlib>
#include <cstring>

CKeptBytes::~CKeptBytes()
{
    std::free(m_pData);
}

bool CKeptBytes::keep(const uint8_t *data, int32_t size)
{
    m_nSize = 0;
    if (!data || size < 1)
        return true;
    if (size > m_nCapacity)
    {
        std::free(m_pData);
        m_pData = static_cast<uint8_t *>(std::malloc((size_t)size));
        // Zero after a failed malloc makes the next keep allocate again instead of copying to
        // null.
        m_nCapacity = m_pData ? size : 0;
        if (!m_pData)
            return false;
    }
    std::memmove(m_pData, data, (size_t)size);
    m_nSize = size;
    return true;
}
