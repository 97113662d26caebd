// Questions to and answers for another thread's dialog windows, each bounded or posted, so
// that a window whose thread is stuck cannot stop the one who asks.
#pragma once

#include <windows.h>

#include <string>

// The window class of dialogs, message boxes among them.
constexpr const char *kDialogClass = "#32770";

std::string windowClass(HWND window);
// WM_GETTEXT, waiting at most timeoutMs; at most 2047 characters; empty for no window.
std::string windowText(HWND window, UINT timeoutMs);
// The button's own click notification, posted: no mouse, focus or capture is involved.
void pressDialogButton(HWND dialog, int id);
// The gentlest way out the dialog offers: the first of Cancel, No, OK and Yes it has, else
// its close box.
void dismissDialog(HWND dialog);
