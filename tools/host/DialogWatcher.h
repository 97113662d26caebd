// Answers every dialog the process shows (message boxes above all) from a thread of its own,
// as a user would, so that a sweep child never waits for one: each visible dialog of the
// process is found by polling the top-level windows, its text is recorded, and it is closed
// the gentlest way it offers (Cancel, No, OK, Yes, else its close box). Boxes shown on any
// thread are answered, the audio thread's too.
#pragma once

#include <windows.h>

#include <mutex>
#include <string>
#include <vector>

class CDialogWatcher
{
public:
    CDialogWatcher();
    ~CDialogWatcher();
    CDialogWatcher(const CDialogWatcher &) = delete;
    CDialogWatcher &operator=(const CDialogWatcher &) = delete;

    bool start();
    // Bounded: a watcher stuck on a window is left behind when the process ends.
    void stop();
    // The texts of the dialogs answered since the last call, in the order they came.
    std::vector<std::string> takeTexts();

private:
    static DWORD WINAPI threadMain(void *self);
    void run();
    void answer(HWND dialog);
    bool answeredBefore(HWND dialog);

    HANDLE m_hStop;
    HANDLE m_hThread = nullptr;
    std::mutex m_lock;
    std::vector<std::string> m_texts;
    std::vector<HWND> m_answered;
};
