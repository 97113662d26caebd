// The message for the user that waits for the editor's window: one text, written by whichever
// thread reports it (the audio thread included) and taken by the user-interface thread.
//
// The slot is handed over with one atomic state, so a reader never sees half a text and a
// text being written is never cleared under its writer. While one text waits, later ones are
// dropped: the first report of a trouble is the one that explains it.
#pragma once

#include <atomic>

class CPendingMessage
{
public:
    // The longest report, a load's reason with a long path or method name, fits whole.
    static constexpr int kSize = 1024;

    CPendingMessage();

    // Any thread: never waits, allocates nothing. False when a text was waiting already (or
    // is being written or taken right now); a longer text is cut at kSize - 1 bytes.
    bool Post(const char *pszText);
    // The taking thread only: copies the waiting text out and frees the slot.
    bool Take(char *pszText, int nSize);
    // The taking thread only: the waiting text, or "" when none waits.
    const char *Peek() const;
    void Clear();

private:
    enum State
    {
        kEmpty,
        kWriting,
        kWaiting,
        kTaking,
    };

    std::atomic<int> m_nState;
    char m_szText[kSize];
};
