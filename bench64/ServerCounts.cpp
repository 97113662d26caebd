/*
 * Shares a memory area and two auto-reset events with the server, which learns their base name
 * from an environment variable. start() and stop() each signal the server once and wait for its
 * answer, which counts only if the area then shows the expected phase. The order is therefore
 * create(), load the plug-in, start(), the blocks, stop(), and area() last.
 */
#include "ServerCounts.h"

#include <initializer_list>

using namespace servercounts;

namespace
{
// Hooking a few modules takes milliseconds; a server that does not answer in this time has no
// counting module.
constexpr DWORD kAnswerMs = 10000;
}  // namespace

CServerCounts::~CServerCounts()
{
    // Cleared so that a server started later is not pointed at objects that are gone.
    SetEnvironmentVariableW(kEnvironmentName, nullptr);
    if (m_pArea)
        UnmapViewOfFile(m_pArea);
    for (HANDLE handle : {m_hMapping, m_hToServer, m_hToBench})
        if (handle)
            CloseHandle(handle);
}

bool CServerCounts::create()
{
    // The process id keeps the names of benchmarks running side by side apart, this counter those
    // of successive objects in one process.
    static LONG s_nCreated = 0;
    wchar_t base[kBaseChars];
    std::swprintf(base, kBaseChars, L"QuarnelBenchCounts-%lu-%ld", GetCurrentProcessId(),
                  InterlockedIncrement(&s_nCreated));
    wchar_t name[kNameChars];
    objectName(name, base, kAreaSuffix);
    m_hMapping = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, sizeof(Area), name);
    m_pArea = m_hMapping ? static_cast<Area *>(MapViewOfFile(m_hMapping, FILE_MAP_ALL_ACCESS, 0, 0, sizeof(Area)))
                         : nullptr;
    objectName(name, base, kToServerSuffix);
    m_hToServer = CreateEventW(nullptr, FALSE, FALSE, name);
    objectName(name, base, kToBenchSuffix);
    m_hToBench = CreateEventW(nullptr, FALSE, FALSE, name);
    return m_pArea && m_hToServer && m_hToBench && SetEnvironmentVariableW(kEnvironmentName, base);
}

bool CServerCounts::start()
{
    SetEvent(m_hToServer);
    return awaitPhase(kCounting);
}

bool CServerCounts::stop()
{
    SetEvent(m_hToServer);
    return awaitPhase(kCounted);
}

bool CServerCounts::awaitPhase(Phase phase)
{
    return WaitForSingleObject(m_hToBench, kAnswerMs) == WAIT_OBJECT_0 && m_pArea->phase == phase;
}
