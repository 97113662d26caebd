// Answers the modal windows a thread shows (message boxes, the shell's folder browser) from a
// second thread, as a user would, and records what each one looked like.
#pragma once

#include "PollingThread.h"

#include <windows.h>

#include <string>
#include <vector>

// Under Wine: the folder browser's caption, the control ids of a message box's text and icon,
// and of the browser's title text.
constexpr const char *kFolderBrowserCaption = "Browse for Folder";
constexpr int kMessageBoxTextId = 0xFFFF;
constexpr int kMessageBoxIconId = 0x440;
constexpr int kFolderBrowserTitleId = 0x3742;

struct DialogAnswer
{
    int nButton;              // IDOK, IDCANCEL, IDYES or IDNO
    std::string szFolder;     // the browser's selection before the button, when not empty
    int nPlace = -1;          // or a place of the shell (CSIDL_...) to select instead
    int nIfGreyedOut = 0;     // the button to press when nButton is disabled; 0: none
};

struct SeenDialog
{
    std::string szCaption;
    std::string szText;         // a message box's text
    std::string szTitle;        // the folder browser's title
    std::vector<int> buttons;   // the standard buttons it has, by id, ascending
    HICON hIcon = nullptr;      // a message box's icon
    HWND hOwner = nullptr;
    bool bGreyedOut = false;    // the planned button was disabled, the fallback was pressed
};

class DialogDriver : public CPollingThread
{
public:
    // Starts watching the given thread's top-level dialogs. Each visible one is recorded and
    // given the next answer; dialogs beyond the answers are dismissed, so the watched thread
    // never waits for ever.
    DialogDriver(DWORD watchedThread, std::vector<DialogAnswer> answers);
    ~DialogDriver() override;

    // Stops watching (bounded). Call after the watched call returned.
    void finish();
    const std::vector<SeenDialog> &seen() const { return m_seen; }
    // What went wrong on the driver's side: a selection the browser would not take, an answer
    // the window had no usable button for, a window that stayed open after its answer, a
    // driver that would not stop.
    const std::vector<std::string> &problems() const { return m_problems; }

protected:
    void poll() override;

private:
    HWND nextWindow() const;
    void handle(HWND window);
    void answer(HWND window, const DialogAnswer &answer);
    void waitUntilClosed(HWND window);

    DWORD m_dwWatched;
    std::vector<DialogAnswer> m_answers;
    size_t m_nNext = 0;
    std::vector<SeenDialog> m_seen;
    std::vector<std::string> m_problems;
};
