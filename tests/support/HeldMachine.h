// A Hold fixture machine (tests/fixtures/probe/HoldMachine.cpp) keeping the thread of its next
// Work or Tick inside itself, and with it the plug-in's machine lock, until it is let go.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <thread>

class CHeldMachine
{
public:
    // Arms the machine of the loaded module `dllName`, then runs `call` (a processing call) on
    // a thread of its own and waits, a few seconds at most, until the call is inside.
    CHeldMachine(const std::string &dllName, const std::function<void()> &call);
    ~CHeldMachine();
    CHeldMachine(const CHeldMachine &) = delete;
    CHeldMachine &operator=(const CHeldMachine &) = delete;

    bool inside() const { return m_bInside; }
    // Lets the call return, and waits until it has.
    void release();

private:
    HANDLE m_hInside;
    HANDLE m_hRelease;
    std::thread m_Thread;
    bool m_bInside = false;
};

// What the Hold machine counts, read from the loaded module `dllName`; -1 when it is not loaded.
int heldMachineAttributesChanged(const std::string &dllName);
