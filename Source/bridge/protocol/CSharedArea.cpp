#include "CSharedArea.h"

#include <cwchar>

namespace
{
const wchar_t *const kEventSuffixes[4] = {L".as", L".ac", L".cs", L".cc"};
constexpr int kCreateAttempts = 8;
}

CSharedArea::~CSharedArea()
{
    close();
}

void CSharedArea::objectName(wchar_t *name, const wchar_t *suffix) const
{
    std::swprintf(name, kNameChars + 8, L"%ls%ls", m_szBase, suffix);
}

bool CSharedArea::create()
{
    // The process id and the counter make the name unique on this machine; a name taken all
    // the same (someone made it first) is not used.
    static std::atomic<uint32_t> s_nInstance{0};
    for (int attempt = 0; attempt < kCreateAttempts; ++attempt)
    {
        LARGE_INTEGER counter;
        QueryPerformanceCounter(&counter);
        wchar_t base[kNameChars];
        std::swprintf(base, kNameChars, L"Local\\QuarnelBridge.%lu.%u.%llx", GetCurrentProcessId(),
                      s_nInstance.fetch_add(1) + 1, (unsigned long long)counter.QuadPart);
        if (createNamed(base))
            return true;
        close();
    }
    return false;
}

bool CSharedArea::createNamed(const wchar_t *baseName)
{
    std::wcsncpy(m_szBase, baseName, kNameChars - 1);
    wchar_t name[kNameChars + 8];
    objectName(name, L".map");
    const uint64_t size = sizeof(bridge::SharedArea);
    m_hMapping = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, (DWORD)(size >> 32),
                                    (DWORD)size, name);
    if (!m_hMapping || GetLastError() == ERROR_ALREADY_EXISTS)
        return false;
    m_pArea = static_cast<bridge::SharedArea *>(MapViewOfFile(m_hMapping, FILE_MAP_ALL_ACCESS, 0, 0, sizeof(bridge::SharedArea)));
    return m_pArea && openEvents(true);
}

bool CSharedArea::open(const wchar_t *baseName)
{
    if (!baseName || std::wcslen(baseName) >= (size_t)kNameChars)
        return false;
    std::wcsncpy(m_szBase, baseName, kNameChars - 1);
    wchar_t name[kNameChars + 8];
    objectName(name, L".map");
    m_hMapping = OpenFileMappingW(FILE_MAP_ALL_ACCESS, FALSE, name);
    if (!m_hMapping)
        return false;
    void *view = MapViewOfFile(m_hMapping, FILE_MAP_ALL_ACCESS, 0, 0, 0);
    if (!view)
        return false;
    m_pArea = static_cast<bridge::SharedArea *>(view);
    // The view must hold the whole layout before its header is trusted to say so.
    MEMORY_BASIC_INFORMATION region;
    if (VirtualQuery(view, &region, sizeof(region)) != sizeof(region) || region.RegionSize < sizeof(bridge::SharedArea))
        return false;
    const bridge::SharedHeader &header = m_pArea->header;
    if (header.magic != bridge::kMagic || header.layoutVersion != bridge::kLayoutVersion ||
        header.totalBytes != sizeof(bridge::SharedArea))
        return false;
    return openEvents(false);
}

bool CSharedArea::openEvents(bool create)
{
    for (int i = 0; i < 4; ++i)
    {
        wchar_t name[kNameChars + 8];
        objectName(name, kEventSuffixes[i]);
        m_hEvents[i] = create ? CreateEventW(nullptr, FALSE, FALSE, name)
                              : OpenEventW(EVENT_MODIFY_STATE | SYNCHRONIZE, FALSE, name);
        if (!m_hEvents[i] || (create && GetLastError() == ERROR_ALREADY_EXISTS))
            return false;
    }
    return true;
}

void CSharedArea::close()
{
    for (HANDLE &event : m_hEvents)
    {
        if (event)
            CloseHandle(event);
        event = nullptr;
    }
    if (m_pArea)
        UnmapViewOfFile(m_pArea);
    m_pArea = nullptr;
    if (m_hMapping)
        CloseHandle(m_hMapping);
    m_hMapping = nullptr;
}
