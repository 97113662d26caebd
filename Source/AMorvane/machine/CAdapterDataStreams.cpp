#include "CAdapterDataStreams.h"

#include <cstdlib>
#include <cstring>

bool CAdapterDataOutput::reserve(int64_t end)
{
    if (end <= m_rCapacity)
        return true;
    // Doubling keeps the many small typed writes of a large save from copying it over and over.
    int64_t wanted = (int64_t)m_rCapacity * 2;
    if (wanted < end)
        wanted = end;
    if (wanted > (int64_t)m_nStart + kMostBytes)
        wanted = (int64_t)m_nStart + kMostBytes;
    void *grown = std::realloc(m_rBlock, (size_t)wanted);
    if (!grown)
        return false;
    m_rBlock = static_cast<uint8_t *>(grown);
    m_rCapacity = (int32_t)wanted;
    return true;
}

void CAdapterDataOutput::Write(void *pbuf, int numbytes)
{
    if (!pbuf || numbytes < 0)
    {
        ++m_nIgnored;
        return;
    }
    // One write above the limit may be garbage rather than a buffer that large: copying even
    // the first part of it could fault. It is left out, and counts as more than a chunk keeps.
    if (numbytes > kMostBytes)
    {
        ++m_nIgnored;
        m_bCutOff = true;
        return;
    }
    int32_t room = kMostBytes - m_nWritten;
    int32_t taken = numbytes < room ? numbytes : room;
    if (taken < numbytes)
        m_bCutOff = true;
    if (taken <= 0)
        return;
    int64_t end = (int64_t)m_nStart + m_nWritten + taken;
    if (!reserve(end))
    {
        m_bCutOff = true;
        return;
    }
    std::memcpy(m_rBlock + m_nStart + m_nWritten, pbuf, (size_t)taken);
    m_nWritten += taken;
}

void CAdapterDataInput::Read(void *pbuf, int numbytes)
{
    // Beyond the limit a machine's read is no buffer it has either: nothing is written to it.
    if (!pbuf || numbytes <= 0 || numbytes > CAdapterDataOutput::kMostBytes)
        return;
    int32_t left = m_nSize - m_nAt;
    int32_t taken = numbytes < left ? numbytes : left;
    uint8_t *target = static_cast<uint8_t *>(pbuf);
    if (taken > 0)
    {
        std::memcpy(target, m_pData + m_nAt, (size_t)taken);
        m_nAt += taken;
    }
    else
        taken = 0;
    if (taken < numbytes)
    {
        std::memset(target + taken, 0, (size_t)(numbytes - taken));
        m_nOverRead += numbytes - taken;
    }
}
