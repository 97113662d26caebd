// Calls into Buzz's DSP library, as the stand-in dsplib.dll counts them where they arrive. The
// plug-ins import no dsplib.dll: they look it up as they run, in the Buzz folder of their
// settings, and call it through a pointer, which no import table sees. The benchmark's Buzz
// folder holds the stand-in, which counts every call of every module and thread.
#pragma once

#include <windows.h>

typedef int(__cdecl *DsplibCountProc)();

// The stand-in's counter in this process; null when the process holds no dsplib.dll that counts.
DsplibCountProc dsplibCounter();
// Its count as it stands; -1 without a counter.
long dsplibCallsSoFar();
