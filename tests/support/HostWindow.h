// What a host gives a plug-in's editor: a top-level window to live in, and a message loop.
#pragma once

#include <windows.h>

class HostWindow
{
public:
    HostWindow();
    ~HostWindow();
    HostWindow(const HostWindow &) = delete;
    HostWindow &operator=(const HostWindow &) = delete;
    HWND handle() const { return m_hWnd; }

private:
    HWND m_hWnd;
};

// Handles the message queue until it is empty, or until `limit` messages were handled.
void pumpMessages(int limit = -1);
// Handles messages as they come for this long, as a host's message loop does: timers included.
void pumpMessagesFor(DWORD milliseconds);
