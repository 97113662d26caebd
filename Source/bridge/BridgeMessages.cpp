/*
 * Shows messages to the user, checks that a needed file exists and copies server text within fixed
 * bounds.
 */
#include "BridgeMessages.h"

#include "BridgeLayout.h"

#include <cstdio>
#include <cstring>

void tellUser(HWND owner, const char *text)
{
    // The top-level window above owner is disabled while the box is up; a null owner leaves the
    // box unowned.
    HWND top = owner ? GetAncestor(owner, GA_ROOT) : nullptr;
    MessageBoxA(top, text, "Quarnel", MB_OK | MB_ICONEXCLAMATION);
}

bool findBesideUs(const wchar_t *path, char *error, size_t errorSize)
{
    DWORD attributes = GetFileAttributesW(path);
    // A folder of this name counts as missing; on success error stays untouched.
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
    size_t length = 0;
    // Stops at the limit even without a terminator; the precision below holds snprintf to that
    // length.
    while (length < (size_t)bridge::kTextBytes && from[length] != '\0')
        ++length;
    std::snprintf(to, toSize, "%.*s", (int)length,
                  length ? from : "The 32-bit server could not make the plug-in.");
}
