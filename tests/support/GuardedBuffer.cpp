#include "GuardedBuffer.h"

#include <windows.h>

#include <cstring>

namespace
{
constexpr size_t kPage = 4096;

size_t pagesFor(size_t bytes)
{
    return (bytes + kPage - 1) / kPage + 1;
}
} // namespace

GuardedBuffer::GuardedBuffer(const std::vector<uint8_t> &contents) : m_nSize(contents.size())
{
    size_t pages = pagesFor(m_nSize);
    m_pPages = static_cast<uint8_t *>(VirtualAlloc(nullptr, pages * kPage, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
    DWORD old;
    VirtualProtect(m_pPages + (pages - 1) * kPage, kPage, PAGE_NOACCESS, &old);
    m_pData = m_pPages + (pages - 1) * kPage - m_nSize;
    if (m_nSize)
        std::memcpy(m_pData, contents.data(), m_nSize);
}

GuardedBuffer::~GuardedBuffer()
{
    VirtualFree(m_pPages, 0, MEM_RELEASE);
}
