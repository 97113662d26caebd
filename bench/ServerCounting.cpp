// Linked into the benchmark's build of the 32-bit server, never into the shipped one. When the
// environment names a counting area (ServerCountsLayout.h), a thread of its own waits for the
// benchmark's start, points the import tables of every module of the process outside the
// Windows folder (the server, its plug-in, the machine, dsplib) at counting thunks, and at the
// benchmark's stop hands over what was called meanwhile, the window thread's calls apart, and
// the calls the stand-in dsplib.dll counted, which the plug-in makes through no import table.
#include "DsplibCalls.h"
#include "ImportCounter.h"
#include "ServerCountsLayout.h"

#include <windows.h>

#include <tlhelp32.h>

using namespace servercounts;

namespace
{
typedef DWORD(WINAPI *WaitProc)(HANDLE, DWORD);
typedef BOOL(WINAPI *SetEventProc)(HANDLE);

class CServerCounting
{
public:
    CServerCounting();

private:
    static DWORD WINAPI threadEntry(void *counting);
    void count();
    int hookOwnModules();
    void handOver();

    Area *m_pArea = nullptr;
    HANDLE m_hToServer = nullptr;
    HANDLE m_hToBench = nullptr;
    DWORD m_nWindowThread = 0;
    // Between start and stop the counting thread calls the system only through these, never
    // through the import table it counts.
    WaitProc m_pWait = nullptr;
    SetEventProc m_pSetEvent = nullptr;
    CImportCounter *m_pCounter = nullptr;
    int32_t m_nCalls[CImportCounter::kMaxSlots] = {};
    int32_t m_nApartCalls[CImportCounter::kMaxSlots] = {};
};

void copyText(char *to, const char *from, size_t size)
{
    size_t i = 0;
    for (; i + 1 < size && from[i]; ++i)
        to[i] = from[i];
    to[i] = '\0';
}

// Built-in system DLLs lie in the Windows folder; ours and the user's anywhere else.
bool isSystemModule(const wchar_t *path)
{
    wchar_t windows[MAX_PATH];
    const UINT length = GetWindowsDirectoryW(windows, MAX_PATH);
    return length > 0 && length < MAX_PATH && _wcsnicmp(path, windows, length) == 0;
}

// Runs before the server's entry, on its main thread: the one its windows and timer belong to.
CServerCounting::CServerCounting()
{
    wchar_t base[kBaseChars];
    const DWORD length = GetEnvironmentVariableW(kEnvironmentName, base, kBaseChars);
    if (length == 0 || length >= kBaseChars)
        return;
    wchar_t name[kNameChars];
    objectName(name, base, kAreaSuffix);
    HANDLE mapping = OpenFileMappingW(FILE_MAP_ALL_ACCESS, FALSE, name);
    m_pArea = mapping ? static_cast<Area *>(MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, sizeof(Area))) : nullptr;
    objectName(name, base, kToServerSuffix);
    m_hToServer = OpenEventW(EVENT_ALL_ACCESS, FALSE, name);
    objectName(name, base, kToBenchSuffix);
    m_hToBench = OpenEventW(EVENT_ALL_ACCESS, FALSE, name);
    HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
    m_pWait = reinterpret_cast<WaitProc>(reinterpret_cast<void *>(GetProcAddress(kernel, "WaitForSingleObject")));
    m_pSetEvent = reinterpret_cast<SetEventProc>(reinterpret_cast<void *>(GetProcAddress(kernel, "SetEvent")));
    m_nWindowThread = GetCurrentThreadId();
    if (m_pArea && m_hToServer && m_hToBench && m_pWait && m_pSetEvent)
        CloseHandle(CreateThread(nullptr, 0, threadEntry, this, 0, nullptr));
}

DWORD WINAPI CServerCounting::threadEntry(void *counting)
{
    static_cast<CServerCounting *>(counting)->count();
    return 0;
}

void CServerCounting::count()
{
    m_pCounter = new CImportCounter;
    WaitForSingleObject(m_hToServer, INFINITE);
    const int hooked = hookOwnModules();
    // Looked up before the count begins; calling it is no call through an import table.
    const DsplibCountProc dsplib = dsplibCounter();
    m_pCounter->countApart(m_nWindowThread);
    m_pCounter->reset();
    const int dsplibBefore = dsplib ? dsplib() : 0;
    m_pArea->hookedModules = hooked;
    m_pArea->windowThread = m_nWindowThread;
    m_pArea->phase = hooked > 0 ? kCounting : kFailed;
    m_pSetEvent(m_hToBench);
    m_pWait(m_hToServer, INFINITE);
    // The counts first, in a loop the compiler cannot make a call of: whatever this thread
    // calls from here on is no longer the blocks'.
    const volatile CountedCall *calls = m_pCounter->calls();
    const int slots = m_pCounter->callCount();
    for (int i = 0; i < slots; ++i)
    {
        m_nCalls[i] = calls[i].nCalls;
        m_nApartCalls[i] = calls[i].nApartCalls;
    }
    m_pArea->dsplibCalls = dsplib ? dsplib() - dsplibBefore : -1;
    handOver();
}

int CServerCounting::hookOwnModules()
{
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPMODULE, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return 0;
    int hooked = 0;
    MODULEENTRY32W module = {};
    module.dwSize = sizeof(module);
    for (BOOL more = Module32FirstW(snapshot, &module); more; more = Module32NextW(snapshot, &module))
        if (!isSystemModule(module.szExePath) && m_pCounter->hook(module.hModule))
            ++hooked;
    CloseHandle(snapshot);
    return hooked;
}

void CServerCounting::handOver()
{
    const CountedCall *calls = m_pCounter->calls();
    int used = 0;
    for (int i = 0; i < m_pCounter->callCount() && used < kMaxCalls; ++i)
    {
        if (!m_nCalls[i] && !m_nApartCalls[i])
            continue;
        CountedCall &record = m_pArea->calls[used++];
        copyText(record.szModule, calls[i].szModule, sizeof(record.szModule));
        copyText(record.szLibrary, calls[i].szLibrary, sizeof(record.szLibrary));
        copyText(record.szFunction, calls[i].szFunction, sizeof(record.szFunction));
        record.nCalls = m_nCalls[i];
        record.nApartCalls = m_nApartCalls[i];
    }
    m_pArea->callCount = used;
    m_pArea->phase = kCounted;
    SetEvent(m_hToBench);
}

CServerCounting s_counting;
}  // namespace
