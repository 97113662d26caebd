// The streams a machine's Save writes its own data to and its Init reads it back from. Both
// cross the machine boundary: one table slot each (Write, Read), no destructor, callee-popped
// arguments. User-interface thread only: the writer allocates.
#pragma once

#include "MachineInterface.h"

#include <cstdint>

// Appends what the machine writes behind the first `start` bytes of a block owned by the
// caller, growing it as needed. A null buffer or a negative size is ignored; a machine that
// writes more than kMostBytes in all is cut off there, and a single write larger than that is
// left out whole.
class CAdapterDataOutput final : public CMachineDataOutput
{
public:
    static constexpr int32_t kMostBytes = 16 * 1024 * 1024;

    CAdapterDataOutput(uint8_t *&block, int32_t &capacity, int32_t start)
        : m_rBlock(block), m_rCapacity(capacity), m_nStart(start)
    {
    }

    void Write(void *pbuf, int numbytes) override;

    int32_t written() const { return m_nWritten; }
    bool wasCutOff() const { return m_bCutOff; }
    int32_t ignoredWrites() const { return m_nIgnored; }
    // Forgets what was written, the bytes staying in the block unused.
    void discard() { m_nWritten = 0; m_bCutOff = false; }

private:
    bool reserve(int64_t end);

    uint8_t *&m_rBlock;
    int32_t &m_rCapacity;
    int32_t m_nStart;
    int32_t m_nWritten = 0;
    int32_t m_nIgnored = 0;
    bool m_bCutOff = false;
};

// Reads what a chunk saved for the machine, never past it: a machine that reads further gets
// zeros, and the bytes it asked for beyond the end are counted.
class CAdapterDataInput final : public CMachineDataInput
{
public:
    CAdapterDataInput(const uint8_t *data, int32_t size) : m_pData(data), m_nSize(size > 0 ? size : 0) {}

    void Read(void *pbuf, int numbytes) override;

    int32_t consumed() const { return m_nAt; }
    int64_t overRead() const { return m_nOverRead; }

private:
    const uint8_t *m_pData;
    int32_t m_nSize;
    int32_t m_nAt = 0;
    int64_t m_nOverRead = 0;
};
