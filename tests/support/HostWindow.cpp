/*
 * A visible top-level window for tests, and message loops that keep the calling thread's windows
 * responding while a test waits.
 */
#include "HostWindow.h"

HostWindow::HostWindow()
    : m_hWnd(CreateWindowExA(0, "STATIC", "Editor test host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 560, 400,
                             nullptr, nullptr, GetModuleHandleA(nullptr), nullptr))
{
}

HostWindow::~HostWindow()
{
    if (m_hWnd)
        DestroyWindow(m_hWnd);
}

void pumpMessages(int limit)
{
    MSG message;
    // A negative limit never equals the count, so the loop then runs until the queue is empty.
    for (int handled = 0; handled != limit && PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE); ++handled)
    {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

void pumpMessagesFor(DWORD milliseconds)
{
    DWORD start = GetTickCount();
    for (DWORD elapsed = 0; elapsed < milliseconds; elapsed = GetTickCount() - start)
    {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, milliseconds - elapsed, QS_ALLINPUT);
        pumpMessages();
    }
}
