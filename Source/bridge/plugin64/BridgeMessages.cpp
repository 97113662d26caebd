/*
 * Shows message boxes and prepares the texts for a start that failed. A box shown aside runs on
 * its own thread, which is given a copy of the text and a reference to this library and releases
 * both once the user closes it. The remaining helpers only fill the caller's buffer.
 */
#include "BridgeMessages.h"

#include "BridgeLayout.h"

#include <cstdio>
#include <cstring>
#include <new>

void tellUser(HWND owner, const char *text)
{
    // A child window is traded for its top-level window, so the box blocks the whole host window.
    HWND top = owner ? GetAncestor(owner, GA_ROOT) : nullptr;
    MessageBoxA(top, text, "Quarnel", MB_OK | MB_ICONEXCLAMATION);
}

namespace
{
DWORD WINAPI tellUserThread(void *text)
{
    MessageBoxA(nullptr, static_cast<const char *>(text), "Quarnel", MB_OK | MB_ICONEXCLAMATION | MB_SETFOREGROUND);
    delete[] static_cast<char *>(text);
    HMODULE module = nullptr;
    // Looks the module up without adding a reference, so the call below drops exactly the one
    // tellUserAside took.
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&tellUserThread), &module);
    // Freeing and leaving must be one call: after a plain FreeLibrary the code to return to might
    // be unloaded.
    FreeLibraryAndExitThread(module, 0);
}
} // namespace

void tellUserAside(const char *text)
{
    const size_t length = std::strlen(text);
    char *copy = new (std::nothrow) char[length + 1];
    HMODULE module = nullptr;
    // The reference the thread lets go of when it ends.
    if (!copy || !GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS,
                                     reinterpret_cast<LPCWSTR>(&tellUserThread), &module))
    {
        delete[] copy;
        return;
    }
    std::memcpy(copy, text, length + 1);
    HANDLE thread = CreateThread(nullptr, 0, tellUserThread, copy, 0, nullptr);
    if (!thread)
    {
        // No thread took them over, so both are given back here.
        delete[] copy;
        FreeLibrary(module);
        return;
    }
    CloseHandle(thread);
}

bool findBesideUs(const wchar_t *path, char *error, size_t errorSize)
{
    DWORD attributes = GetFileAttributesW(path);
    if (attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY))
        return true;
    std::snprintf(error, errorSize,
                  "%ls is missing. The 64-bit plug-in needs QuarnelBridge32.exe and the 32-bit plug-in of its kind "
                  "in its own folder.",
                  path);
    return false;
}

void boundedServerText(char *to, size_t toSize, const char *from)
{
    // Stops at kTextBytes even if no terminator was written, and the precision below keeps
    // snprintf within the same length.
    size_t length = 0;
    while (length < (size_t)bridge::kTextBytes && from[length] != '\0')
        ++length;
    std::snprintf(to, toSize, "%.*s", (int)length,
                  length ? from : "The 32-bit server could not make the plug-in.");
}
