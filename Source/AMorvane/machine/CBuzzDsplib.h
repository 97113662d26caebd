// Buzz's DSP library, loaded at run time from Buzz's own folder. Buzz keeps dsplib.dll in its
// main folder, not on any search path, and machines import it by name: once a process has
// loaded a module of that name, every later import of the name gets that module. So the
// library is loaded by its full path before the first machine, and a machine that imports it
// shares it with us, as it would in Buzz.
//
// The real library is MSVC-built C++: its functions are __fastcall and exported under
// decorated names, looked up as such.
#pragma once

#include <windows.h>

#include <atomic>

class CBuzzDsplib
{
public:
    static constexpr const char *kFileName = "dsplib.dll";
    static constexpr int kTextSize = 512;

    // Every plug-in instance counts itself in for as long as it lives; the library is released
    // with the last one. User-interface thread.
    static void addUser();
    static void removeUser();

    // User-interface thread, before a machine is listed or loaded: takes the dsplib.dll the
    // process has loaded already, if it has one; else loads <buzzFolder>\dsplib.dll by its full
    // path, or where that is missing, dsplib.dll from the host's DLL search path. Once found it
    // stays for every later call. False when none is found.
    static bool ensureLoaded(const char *buzzFolder);
    static HMODULE module();
    static bool exports(const char *decoratedName);
    // The full path of the library loaded; "" when none is.
    static void loadedPath(char *text, int size);
    // "dsplib.dll, Buzz's DSP library, ..." naming where it was looked for, after a failed
    // ensureLoaded.
    static void describeMissing(char *text, int size);

    // Any thread, the audio thread included: one atomic load, and nothing when there is no
    // library.
    static void initSampleRate(int samplesPerSec);

private:
    typedef void(__fastcall *InitProc)(int samplesPerSec);

    static bool shareLoaded();
    static bool loadFrom(const char *path);
    static void forget();

    static SRWLOCK s_Lock;
    static HMODULE s_hModule;
    static int s_nUsers;
    static char s_szSearched[kTextSize];
    static std::atomic<InitProc> s_pInit;
};
