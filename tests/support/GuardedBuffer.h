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

// The same placement, reused: one reservation for many contents of up to `capacity` bytes,
// each copied so that it ends where the inaccessible page begins.
class GuardedSlot
{
public:
    explicit GuardedSlot(size_t capacity);
    ~GuardedSlot();
    GuardedSlot(const GuardedSlot &) = delete;
    GuardedSlot &operator=(const GuardedSlot &) = delete;

    size_t capacity() const { return m_nCapacity; }
    // Null when the contents do not fit.
    uint8_t *place(const uint8_t *contents, size_t size);

private:
    uint8_t *m_pPages;
    uint8_t *m_pEnd;
    size_t m_nCapacity;
};
