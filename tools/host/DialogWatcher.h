// Answers every dialog the process shows (message boxes above all) from a thread of its own,
// as a user would, so that a sweep child never waits for one: each visible dialog of the
// process is found by polling the top-level windows, its text is recorded, and it is closed
// the gentlest way it offers (Cancel, No, OK, Yes, else its close box). Boxes shown on any
// thread are answered, the audio thread's too.
#pragma once

#include "PollingThread.h"

#include <windows.h>

#include <mutex>
#include <string>
#include <vector>

class CDialogWatcher : public CPollingThread
{
public:
    CDialogWatcher();
    ~CDialogWatcher() override;

    // The texts of the dialogs answered since the last call, in the order they came.
    std::vector<std::string> takeTexts();

protected:
    void poll() override;

private:
    void answer(HWND dialog);
    bool answeredBefore(HWND dialog);

    std::mutex m_lock;
    std::vector<std::string> m_texts;
    std::vector<HWND> m_answered;
};
