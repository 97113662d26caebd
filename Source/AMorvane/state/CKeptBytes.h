// A copy of bytes that must outlive where they came from: a machine's own data as it last saved
// it, a project whose machine could not be loaded. User-interface thread; it allocates.
#pragma once

#include <cstdint>

class CKeptBytes
{
public:
    CKeptBytes() = default;
    ~CKeptBytes();
    CKeptBytes(const CKeptBytes &) = delete;
    CKeptBytes &operator=(const CKeptBytes &) = delete;

    // Replaces what was kept; nothing is kept for a null source or a size below 1. False when
    // there was no memory for the copy: then nothing is kept.
    bool keep(const uint8_t *data, int32_t size);
    void clear() { m_nSize = 0; }
    const uint8_t *data() const { return m_pData; }
    int32_t size() const { return m_nSize; }
    bool empty() const { return m_nSize == 0; }

private:
    uint8_t *m_pData = nullptr;
    int32_t m_nSize = 0;
    // The buffer is kept between copies: a machine saves about as much each time.
    int32_t m_nCapacity = 0;
};
