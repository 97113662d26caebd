/*
 * Plays the host for the plug-ins and keeps a record the tests can ask for. recordingHost counts
 * each callback by opcode and gives fixed answers, under a lock because callbacks may come from
 * several threads. A separate thread, started by startBoxWatcher(), looks through the top-level
 * windows, presses OK on the plug-in's message boxes and counts them in atomics. clear() resets
 * both records.
 */
#include "HostRecord.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <map>
#include <mutex>

namespace
{
// Not recursive, and held for the whole of recordingHost, so nothing called from there may use
// callsOf(), longestCanDo() or clear().
std::mutex s_lock;
std::map<VstInt32, int> s_calls;
size_t s_longestCanDo = 0;
// Static because the plug-in gets a pointer to it and reads it after the callback has returned.
VstTimeInfo s_time = {};

std::atomic<int> s_boxes{0};
std::atomic<size_t> s_boxTextLength{0};

BOOL CALLBACK longestStatic(HWND child, LPARAM longest)
{
    char className[16] = {};
    GetClassNameA(child, className, sizeof(className));
    // longest carries the address of a local in closeOurBox, which is still there because
    // EnumChildWindows returns only after the last child.
    size_t &length = *reinterpret_cast<size_t *>(longest);
    if (_stricmp(className, "Static") == 0)
        length = std::max(length, (size_t)GetWindowTextLengthA(child));
    return TRUE;
}

BOOL CALLBACK closeOurBox(HWND window, LPARAM)
{
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    char className[16] = {};
    char title[16] = {};
    GetClassNameA(window, className, sizeof(className));
    GetWindowTextA(window, title, sizeof(title));
    // A box stays visible until its thread handles the posted OK, so a later pass may meet it
    // again; the "counted" property keeps it from being counted twice.
    if (process != GetCurrentProcessId() || std::strcmp(className, "#32770") != 0 ||
        std::strcmp(title, "Quarnel") != 0 || !IsWindowVisible(window) || GetPropA(window, "counted"))
        return TRUE;
    size_t length = 0;
    EnumChildWindows(window, longestStatic, reinterpret_cast<LPARAM>(&length));
    // Stored before the count goes up, so whoever sees the new count finds this box's length, not
    // the one before.
    s_boxTextLength.store(length);
    SetPropA(window, "counted", reinterpret_cast<HANDLE>(1));
    s_boxes.fetch_add(1);
    // Posted rather than sent, so the watcher doesn't wait for the box's thread.
    PostMessageA(window, WM_COMMAND, IDOK, 0);
    return TRUE;
}

DWORD WINAPI watchBoxes(void *)
{
    for (;;)
    {
        EnumWindows(closeOurBox, 0);
        Sleep(50);
    }
}
}  // namespace

VstIntPtr VSTCALLBACK recordingHost(AEffect *effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void *ptr,
                                    float opt)
{
    std::lock_guard<std::mutex> guard(s_lock);
    ++s_calls[opcode];
    switch (opcode)
    {
    case audioMasterVersion:
        return 2400;
    case audioMasterGetSampleRate:
        return 44100;
    case audioMasterGetBlockSize:
        return 512;
    case audioMasterGetTime:
        s_time.sampleRate = 44100.0;
        s_time.tempo = 120.0;
        s_time.flags = kVstTempoValid;
        return reinterpret_cast<VstIntPtr>(&s_time);
    case audioMasterGetVendorString:
    case audioMasterGetProductString:
        if (ptr)
            std::strcpy(static_cast<char *>(ptr), "Hostile host");
        return 1;
    case audioMasterCanDo:
        if (ptr)
            s_longestCanDo = std::max(s_longestCanDo, std::strlen(static_cast<const char *>(ptr)));
        return 0;
    }
    return 0;
}

namespace host_record
{
void clear()
{
    std::lock_guard<std::mutex> guard(s_lock);
    s_calls.clear();
    s_longestCanDo = 0;
    s_boxes.store(0);
    s_boxTextLength.store(0);
}

int callsOf(VstInt32 opcode)
{
    std::lock_guard<std::mutex> guard(s_lock);
    auto found = s_calls.find(opcode);
    // Looks with find, as operator[] would add an entry for an opcode that was never called.
    return found == s_calls.end() ? 0 : found->second;
}

size_t longestCanDo()
{
    std::lock_guard<std::mutex> guard(s_lock);
    return s_longestCanDo;
}

void startBoxWatcher()
{
    // Closing the handle doesn't end the thread. Start it once only: two watchers could both count
    // a box before either has marked it.
    CloseHandle(CreateThread(nullptr, 0, watchBoxes, nullptr, 0, nullptr));
}

int boxesShown()
{
    return s_boxes.load();
}

size_t lastBoxTextLength()
{
    return s_boxTextLength.load();
}

bool waitForBoxes(int count, unsigned ms)
{
    const ULONGLONG start = GetTickCount64();
    // count is the total since clear(), not since this call: with one box already shown, a count
    // of 2 waits for one more.
    while (s_boxes.load() < count && GetTickCount64() - start < ms)
        Sleep(20);
    return s_boxes.load() >= count;
}
}  // namespace host_record
