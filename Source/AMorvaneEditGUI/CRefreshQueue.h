// Row refreshes requested from any thread, applied on the user-interface thread.
//
// Parameters change on the audio thread too (MIDI notes, host automation during processing).
// Setting a control from there would send it a message and wait for the user-interface thread,
// which may be busy or waiting for the audio thread itself. So a request only marks its row
// (atomic flags: no lock, no allocation, no system call); the editor takes the marks on its
// own thread at a steady pace. Posting a message per change would keep one always waiting
// under automation, and posted messages go before the user's input and painting.
//
// Marks belong to one machine, by the adapter's machine generation: the rows they are for show
// that machine. A mark made for a machine that has gone since is dropped, not applied to the
// rows of the next one (which may not even have had its Init yet).
#pragma once

#include <windows.h>

#include <atomic>
#include <cstdint>

class CRefreshQueue
{
public:
    static constexpr int kRows = 128;

    CRefreshQueue();

    // User-interface thread: the window the marks are for, or null for none.
    void Attach(HWND hWnd);
    // Any thread: the attached window, read without touching the editor's window objects.
    HWND Target() const { return m_hTarget.load(); }
    // Any thread: whether the caller is the thread that attached the window. Compared with the
    // id kept at Attach, so the audio thread asks the system nothing.
    bool OnWindowThread() const { return m_nWindowThread.load() == GetCurrentThreadId(); }

    // User-interface thread: the rows now show the machine of this generation; every mark
    // made so far is dropped.
    void Reset(uint32_t nGeneration);
    // Any thread: whether the rows show the machine of this generation.
    bool IsFor(uint32_t nGeneration) const { return m_nGeneration.load() == nGeneration; }

    // Any thread, the audio thread included: never waits. Index -1 marks every row. A mark for
    // a machine the rows do not show is dropped.
    void Mark(int nIndex, uint32_t nGeneration);

    // User-interface thread: a mark is taken once; marks made meanwhile wait for the next turn.
    bool TakeAll();
    bool Take(int nIndex);
    void DropAll();

private:
    std::atomic<HWND> m_hTarget;
    std::atomic<DWORD> m_nWindowThread;
    std::atomic<uint32_t> m_nGeneration;
    std::atomic<bool> m_bAll;
    std::atomic<bool> m_bRows[kRows];
};
