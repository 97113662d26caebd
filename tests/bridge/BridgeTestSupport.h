// What the 64-bit plug-ins' tests share: a Buzz folder with the demo machines, a machine
// restored into a plug-in, and the plug-in's server and dialogs as processes and windows.
#pragma once

#include "BuzzInstall.h"
#include "BuzzSettings.h"
#include "TestPaths.h"
#include "VstHost.h"

#include <windows.h>

#include <string>

// The demo machines in a Buzz folder of their own, named by the settings file while it lives.
class BridgeBuzz
{
public:
    BridgeBuzz();
    bool ready() const { return m_bReady; }

private:
    BuzzSettings m_settings;
    BuzzInstall m_buzz;
    bool m_bReady = false;
};

// Hands the plug-in a state naming the machine's DLL; true once it exposes its parameters.
bool restoreMachine(CVstHost &host, const char *machineDll);
// The QuarnelBridge32.exe process that the process parent started, or 0.
DWORD serverProcessOf(DWORD parent);
bool endProcess(DWORD process);
// A dialog of this process, within the time; its text.
bool waitForOwnDialog(unsigned timeoutMs, std::string &text);
void closeOwnDialogs();
