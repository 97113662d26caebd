/*
 * Ordinary pages are followed by one PAGE_NOACCESS page, and the contents are copied to end at
 * that border, so an overrun faults while an underrun may not.
 */
#include "GuardedBuffer.h"

#include <windows.h>

#include <cstring>

namespace
{
constexpr size_t kPage = 4096;

// Rounds up and adds the guard page: 5000 bytes give 2 + 1 = 3 pages, 0 bytes just the guard.
size_t pagesFor(size_t bytes)
{
    return (bytes + kPage - 1) / kPage + 1;
}

// Readable pages for `bytes`, then one that faults; answers where the faulting page begins.
uint8_t *reserveBefore(size_t bytes, uint8_t *&pages)
{
    size_t count = pagesFor(bytes);
    pages = static_cast<uint8_t *>(VirtualAlloc(nullptr, count * kPage, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
    if (!pages)
        return nullptr;
    DWORD old;
    VirtualProtect(pages + (count - 1) * kPage, kPage, PAGE_NOACCESS, &old);
    return pages + (count - 1) * kPage;
}
} // namespace

GuardedBuffer::GuardedBuffer(const std::vector<uint8_t> &contents) : m_nSize(contents.size())
{
    m_pData = reserveBefore(m_nSize, m_pPages) - m_nSize;
    if (m_nSize)
        std::memcpy(m_pData, contents.data(), m_nSize);
}

GuardedBuffer::~GuardedBuffer()
{
    VirtualFree(m_pPages, 0, MEM_RELEASE);
}

GuardedSlot::GuardedSlot(size_t capacity) : m_nCapacity(capacity)
{
    m_pEnd = reserveBefore(capacity, m_pPages);
    if (!m_pEnd)
        m_nCapacity = 0;
}

GuardedSlot::~GuardedSlot()
{
    VirtualFree(m_pPages, 0, MEM_RELEASE);
}

// The next call overwrites this one's bytes: after 100 bytes, placing 10 leaves the first 90 of
// them lying before the result.
uint8_t *GuardedSlot::place(const uint8_t *contents, size_t size)
{
    if (size > m_nCapacity)
        return nullptr;
    if (size)
        std::memcpy(m_pEnd - size, contents, size);
    return m_pEnd - size;
}
