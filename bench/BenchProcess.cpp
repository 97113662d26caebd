/*
 * Answers questions about the running process and its machine for the benchmark programs, and
 * raises the priority they are timed at.
 */
#include "BenchProcess.h"

#include <windows.h>

#include <cstring>

std::string programFolder()
{
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, sizeof(path));
    // Cutting after the last backslash keeps it: C:\bench\run.exe becomes C:\bench\, ready for a
    // file name to be appended.
    char *slash = std::strrchr(path, '\\');
    if (slash)
        slash[1] = 0;
    return path;
}

std::string processorName()
{
    char name[128] = {};
    DWORD size = sizeof(name);
    // RRF_RT_REG_SZ accepts only a string value and ensures it is terminated.
    if (RegGetValueA(HKEY_LOCAL_MACHINE, "HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\0", "ProcessorNameString",
                     RRF_RT_REG_SZ, nullptr, name, &size) != ERROR_SUCCESS)
        return "unknown processor";
    return name;
}

void settleThread()
{
    SetPriorityClass(GetCurrentProcess(), HIGH_PRIORITY_CLASS);
    // The thread's priority is relative to the process class, so both are raised.
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_TIME_CRITICAL);
}

void printRunLine(FILE *out, const char *title)
{
    SYSTEMTIME now;
    GetSystemTime(&now);
    std::fprintf(out, "%s, %04d-%02d-%02d %02d:%02d UTC, %s\n", title, now.wYear, now.wMonth, now.wDay, now.wHour,
                 now.wMinute, processorName().c_str());
}
