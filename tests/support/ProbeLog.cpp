/*
 * Reads the event log that the machines share, looking up the DLL's exports anew for each query.
 * The filtering queries keep the log's order and work on copies of the events, except last(),
 * which hands out the pointer that the log itself gives.
 */
#include "ProbeLog.h"

#include "TestPaths.h"

namespace
{
// The log the machines write: the copy a machine's import already brought in (from Buzz's
// folder), held once more; else the one beside the test program.
HMODULE openLog()
{
    char path[MAX_PATH] = {};
    // The module already loaded is preferred because a second copy from another folder would have
    // a log of its own.
    HMODULE loaded = GetModuleHandleA("ProbeLog.dll");
    // A length equal to the buffer size means the path was cut off, so it is not used.
    DWORD length = loaded ? GetModuleFileNameA(loaded, path, sizeof(path)) : 0;
    if (length > 0 && length < sizeof(path))
        return LoadLibraryA(path);
    return LoadLibraryA(binaryPath("ProbeLog.dll").c_str());
}
} // namespace

ProbeLog::ProbeLog() : m_hLog(openLog()) {}

void ProbeLog::clear() const
{
    exportOf<ProbeLogClearProc>(m_hLog, "ProbeLogClear")();
}

std::vector<probe::Event> ProbeLog::events() const
{
    std::vector<probe::Event> events;
    int count = exportOf<ProbeLogCountProc>(m_hLog, "ProbeLogCount")();
    ProbeLogAtProc at = exportOf<ProbeLogAtProc>(m_hLog, "ProbeLogAt");
    for (int i = 0; i < count; ++i)
        events.push_back(*at(i));
    return events;
}

std::vector<int> ProbeLog::methods(int machine) const
{
    std::vector<int> methods;
    for (const probe::Event &event : events())
        if (event.machine == machine)
            methods.push_back(event.method);
    return methods;
}

int ProbeLog::count(int machine, int method) const
{
    int count = 0;
    for (const probe::Event &event : events())
        count += (event.machine == machine && event.method == method) ? 1 : 0;
    return count;
}

const probe::Event *ProbeLog::last(int machine, int method) const
{
    int count = exportOf<ProbeLogCountProc>(m_hLog, "ProbeLogCount")();
    ProbeLogAtProc at = exportOf<ProbeLogAtProc>(m_hLog, "ProbeLogAt");
    // Walks back from the newest event, so the first match is the latest.
    for (int i = count - 1; i >= 0; --i)
        if (at(i)->machine == machine && at(i)->method == method)
            return at(i);
    return nullptr;
}
