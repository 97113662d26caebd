/*
 * Looks the counter up afresh for each query without loading dsplib.dll, so a library loaded later
 * is still found.
 */
#include "DsplibCalls.h"

DsplibCountProc dsplibCounter()
{
    HMODULE dsplib = GetModuleHandleA("dsplib.dll");
    return dsplib ? reinterpret_cast<DsplibCountProc>(
                        reinterpret_cast<void *>(GetProcAddress(dsplib, "DsplibStandinCalls")))
                  : nullptr;
}

long dsplibCallsSoFar()
{
    DsplibCountProc count = dsplibCounter();
    return count ? count() : -1;
}
