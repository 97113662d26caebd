// The user's words for a machine's contained fault. User-interface thread: it asks the system
// which module holds the address.
#pragma once

#include "MachineBoundary.h"

#include <windows.h>

// "Wobble.dll faulted in Work: access violation (C0000005) at 1000123F, Wobble.dll+123F; " and
// then `consequence`. `machine` names the machine; the text is cut to fit `size`.
void describeFault(char *text, int size, HMODULE machine, const char *callName, const MachineFaultRecord &fault,
                   const char *consequence);

// What the user reads after a fault stopped a loaded machine.
extern const char g_szFaultStoppedMachine[];
// After a fault while a DLL was only being looked at or opened.
extern const char g_szFaultRefusedMachine[];
