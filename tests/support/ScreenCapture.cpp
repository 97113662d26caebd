#include "ScreenCapture.h"

#include "HostWindow.h"

#include <cstdio>

namespace
{
constexpr DWORD kCaptureTimeoutMs = 15000;
constexpr DWORD kPollMs = 20;
// Wine hands what a window painted to the X server a little later, from its thread's loop.
constexpr DWORD kFlushMs = 250;
constexpr DWORD kBitmapHeaders = 14 + 40;

typedef char *(CDECL *UnixNameFn)(const WCHAR *);

// Wine answers the Unix name of a Windows path; the tool runs outside Windows.
std::string unixPath(const std::string &windowsPath)
{
    auto toUnix = reinterpret_cast<UnixNameFn>(
        reinterpret_cast<void *>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name")));
    WCHAR wide[MAX_PATH] = {};
    if (!toUnix || !MultiByteToWideChar(CP_ACP, 0, windowsPath.c_str(), -1, wide, MAX_PATH))
        return std::string();
    char *name = toUnix(wide);
    std::string result = name ? name : "";
    HeapFree(GetProcessHeap(), 0, name);
    return result;
}

// Handles the calling thread's messages for the whole time.
void pumpFor(DWORD milliseconds)
{
    DWORD started = GetTickCount();
    for (DWORD left = milliseconds; left > 0;)
    {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, left, QS_ALLINPUT);
        pumpMessages();
        DWORD elapsed = GetTickCount() - started;
        left = elapsed >= milliseconds ? 0 : milliseconds - elapsed;
    }
}

bool startCapture(const RECT &r, const std::string &unixOut)
{
    // The display is named: a tool started through Wine's shell may not get our environment.
    char display[256] = {};
    DWORD length = GetEnvironmentVariableA("DISPLAY", display, sizeof(display));
    if (length == 0 || length >= sizeof(display))
        return false;
    char geometry[64];
    std::snprintf(geometry, sizeof(geometry), "%ldx%ld+%ld+%ld", r.right - r.left, r.bottom - r.top, r.left, r.top);
    std::string command = std::string("start.exe /unix /usr/bin/import -display ") + display +
                          " -window root -crop " + geometry + " +repage BMP3:" + unixOut;
    STARTUPINFOA startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process = {};
    if (!CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr, &startup,
                        &process))
        return false;
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return true;
}

// The tool writes the file as it goes; it is whole once it has every line of pixels.
bool waitForFile(const std::string &path, DWORD expectedSize)
{
    for (DWORD waited = 0; waited < kCaptureTimeoutMs; waited += kPollMs)
    {
        pumpFor(kPollMs);
        WIN32_FILE_ATTRIBUTE_DATA attributes = {};
        if (GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &attributes) &&
            attributes.nFileSizeLow >= expectedSize)
            return true;
    }
    return false;
}
} // namespace

bool captureScreenRect(const RECT &screenRect, const std::string &bitmapPath)
{
    LONG width = screenRect.right - screenRect.left;
    LONG height = screenRect.bottom - screenRect.top;
    if (width <= 0 || height <= 0 || screenRect.left < 0 || screenRect.top < 0)
        return false;
    DeleteFileA(bitmapPath.c_str());
    std::string unixOut = unixPath(bitmapPath);
    pumpFor(kFlushMs);
    if (unixOut.empty() || !startCapture(screenRect, unixOut))
        return false;
    DWORD lineBytes = (static_cast<DWORD>(width) * 3 + 3) & ~3u;
    return waitForFile(bitmapPath, kBitmapHeaders + lineBytes * static_cast<DWORD>(height));
}
