// Bytes placed so that they end exactly where an inaccessible page begins: reading or writing
// one byte past them faults at once instead of going unnoticed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class GuardedBuffer
{
public:
    explicit GuardedBuffer(const std::vector<uint8_t> &contents);
    ~GuardedBuffer();
    GuardedBuffer(const GuardedBuffer &) = delete;
    GuardedBuffer &operator=(const GuardedBuffer &) = delete;

    uint8_t *data() const { return m_pData; }
    size_t size() const { return m_nSize; }

private:
    uint8_t *m_pPages;
    uint8_t *m_pData;
    size_t m_nSize;
};
