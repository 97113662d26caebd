/*
 * Looks up a window's class and text, and answers a dialog by posting the message its button or
 * close box would cause.
 */
#include "DialogWindows.h"

namespace
{
constexpr int kTextSize = 2048;
} // namespace

std::string windowClass(HWND window)
{
    char name[256] = {};
    GetClassNameA(window, name, sizeof(name));
    return name;
}

std::string windowText(HWND window, UINT timeoutMs)
{
    if (!window)
        return std::string();
    // Zeroed, so a send that times out yields an empty string.
    char text[kTextSize] = {};
    DWORD_PTR copied = 0;
    SendMessageTimeoutA(window, WM_GETTEXT, kTextSize, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, timeoutMs,
                        &copied);
    text[kTextSize - 1] = 0;
    return text;
}

void pressDialogButton(HWND dialog, int id)
{
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

void dismissDialog(HWND dialog)
{
    // The order decides: a box with Yes and No gets No, and Yes is pressed only if the other three
    // are absent.
    for (int id : {IDCANCEL, IDNO, IDOK, IDYES})
    {
        if (GetDlgItem(dialog, id))
        {
            pressDialogButton(dialog, id);
            return;
        }
    }
    PostMessageA(dialog, WM_CLOSE, 0, 0);
}
