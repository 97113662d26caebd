/*
 * Measures the process so that a test can compare two moments: takeProcessFigures() fills the
 * struct, expectNoGrowth() compares two of them and describeFigures() puts one into words. The
 * object counts come from the system where it gives a handle count, and otherwise from asking
 * about each slot value in a fixed range. loadedModules() stands apart and lists module paths.
 */
#include "ProcessFigures.h"

#include <windows.h>

#include <gtest/gtest.h>
#include <psapi.h>

#include <cstdio>

namespace
{
// Wine answers 0 for the process's handle, GDI and USER counts and leaves PrivateUsage 0.
// Its handles are small numbers, though, and a handle without its upper word stands for
// whichever object holds that slot: counting the slots that answer gives the same figures.
constexpr unsigned kKernelSlots = 0x4000, kUserSlots = 0x4020, kGdiSlots = 0x10000;

unsigned long countKernelHandles()
{
    unsigned long count = 0;
    DWORD flags;
    // Handle values are multiples of 4 and 0 is no handle, so the walk tries 4, 8, 12 and on to
    // 0x3FFC.
    for (UINT_PTR value = 4; value < kKernelSlots; value += 4)
        count += GetHandleInformation(reinterpret_cast<HANDLE>(value), &flags) ? 1 : 0;
    return count;
}

unsigned long countGdiObjects()
{
    unsigned long count = 0;
    for (UINT_PTR index = 1; index < kGdiSlots; ++index)
        count += GetObjectType(reinterpret_cast<HGDIOBJ>(index)) ? 1 : 0;
    return count;
}

// Windows and menus, the USER objects an editor makes.
unsigned long countUserObjects()
{
    unsigned long count = 0;
    // Tries 0x20, 0x22 and on to 0x401E, 8192 values in all; a value adds one whether it answers
    // as a window or as a menu.
    for (UINT_PTR value = 0x20; value < kUserSlots; value += 2)
        count += (IsWindow(reinterpret_cast<HWND>(value)) || IsMenu(reinterpret_cast<HMENU>(value))) ? 1 : 0;
    return count;
}
} // namespace

ProcessFigures takeProcessFigures()
{
    ProcessFigures figures = {};
    HANDLE process = GetCurrentProcess();
    PROCESS_MEMORY_COUNTERS_EX memory = {};
    memory.cb = sizeof(memory);
    // If the call fails, privateBytes keeps its initial 0.
    if (GetProcessMemoryInfo(process, reinterpret_cast<PROCESS_MEMORY_COUNTERS *>(&memory), sizeof(memory)))
        figures.privateBytes = memory.PrivateUsage ? memory.PrivateUsage : memory.PagefileUsage;
    DWORD handles = 0;
    // A failed call and a count of 0 are treated alike, and this one answer decides the source of
    // all three counts.
    figures.counted = !GetProcessHandleCount(process, &handles) || handles == 0;
    figures.handles = figures.counted ? countKernelHandles() : handles;
    figures.gdiObjects = figures.counted ? countGdiObjects() : GetGuiResources(process, GR_GDIOBJECTS);
    figures.userObjects = figures.counted ? countUserObjects() : GetGuiResources(process, GR_USEROBJECTS);
    return figures;
}

std::string describeFigures(const ProcessFigures &figures)
{
    char text[160];
    std::snprintf(text, sizeof(text), "private %.1f KiB, %lu handles, %lu GDI objects, %lu USER objects%s",
                  figures.privateBytes / 1024.0, figures.handles, figures.gdiObjects, figures.userObjects,
                  figures.counted ? " (counted slot by slot)" : "");
    return text;
}

void expectNoGrowth(const ProcessFigures &before, const ProcessFigures &after, size_t allowedBytes)
{
    // Signed arithmetic lets a shrink come out negative and pass; unsigned, 100 minus 300 would
    // wrap to a huge growth.
    EXPECT_LE((long long)after.privateBytes - (long long)before.privateBytes, (long long)allowedBytes);
    EXPECT_LE(after.handles, before.handles);
    EXPECT_LE(after.gdiObjects, before.gdiObjects);
    EXPECT_LE(after.userObjects, before.userObjects);
}

std::vector<std::string> loadedModules()
{
    std::vector<HMODULE> modules(512);
    DWORD needed = 0;
    HANDLE process = GetCurrentProcess();
    if (!EnumProcessModules(process, modules.data(), (DWORD)(modules.size() * sizeof(HMODULE)), &needed))
        return {};
    // The size needed is in bytes and exceeds the buffer once more than 512 modules are loaded;
    // the list is then fetched again.
    if (needed > modules.size() * sizeof(HMODULE))
    {
        modules.resize(needed / sizeof(HMODULE));
        if (!EnumProcessModules(process, modules.data(), (DWORD)(modules.size() * sizeof(HMODULE)), &needed))
            return {};
    }
    std::vector<std::string> paths;
    for (size_t i = 0; i < needed / sizeof(HMODULE); ++i)
    {
        char path[MAX_PATH] = {};
        // A failed lookup gives length 0, so that module stays in the list as an empty path.
        DWORD length = GetModuleFileNameA(modules[i], path, MAX_PATH);
        paths.push_back(std::string(path, length));
    }
    return paths;
}
