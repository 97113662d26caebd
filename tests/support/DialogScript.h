// Plays a user's part in a modal dialog that the calling thread is about to run: a second
// thread waits for the dialog by its caption and runs a script against its controls, then
// makes sure the dialog has ended so the calling thread is never left waiting.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

class DialogScript
{
public:
    using Script = std::function<void(HWND dialog)>;

    // Starts watching the calling thread for a dialog whose caption begins with the prefix.
    DialogScript(const std::string &captionPrefix, Script script);
    // The same for a dialog of another thread, perhaps of another process: a 64-bit plug-in's
    // dialogs belong to its server's window thread.
    DialogScript(DWORD thread, const std::string &captionPrefix, Script script);
    ~DialogScript();
    DialogScript(const DialogScript &) = delete;
    DialogScript &operator=(const DialogScript &) = delete;

    // Call once the call that shows the dialog has returned: stops looking for a dialog that
    // never came, and waits for the script to end (bounded). True when the dialog was found,
    // the script ran and the dialog ended by itself.
    bool finish();
    const std::string &problem() const { return m_problem; }
    const std::string &caption() const { return m_caption; }

private:
    static DWORD WINAPI threadMain(void *self);
    void run();

    DWORD m_dwWatched;
    std::string m_prefix;
    Script m_script;
    std::string m_caption;
    std::string m_problem;
    HANDLE m_hThread;
    HANDLE m_hStop;
    bool m_bFinished;
};

// Helpers for scripts; each works from the script's thread on the dialog's controls.
// A null stop event never stops the wait early.
HWND waitForDialog(DWORD thread, const std::string &captionPrefix, DWORD timeoutMs, HANDLE stop = nullptr);
bool waitUntilGone(HWND window, DWORD timeoutMs);
std::string itemText(HWND dialog, int id);
void setItemText(HWND dialog, int id, const char *text);
// A click as the button's own notification; Send waits for it to be handled, Post does not
// (for buttons that open another modal window).
void sendClick(HWND dialog, int id);
void postClick(HWND dialog, int id);
// A key pressed with the focus on the control.
void pressKey(HWND control, WPARAM key);
void pressCloseBox(HWND dialog);
bool isItemEnabled(HWND dialog, int id);
LRESULT sendItem(HWND dialog, int id, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);

// Runs the work on the thread that owns the window, while that thread waits for messages (a
// modal loop does). False when it did not run within a few seconds.
bool runOnThreadOf(HWND window, const std::function<void()> &work);

// The dialog's report list.
int listRows(HWND list);
std::string listCell(HWND list, int row, int column);
int listSelectedRow(HWND list);
void listSelect(HWND list, int row);
