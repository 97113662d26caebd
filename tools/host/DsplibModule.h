// Buzz's DSP library as this process holds it. The 32-bit plug-ins load dsplib.dll from the
// Buzz folder of their settings (else from the host's DLL search path), and every machine that
// imports it gets that same module: which file that is tells a user which library the machines
// ran against.
#pragma once

#include <string>

constexpr const char *kDsplibFileName = "dsplib.dll";

// The full path of the dsplib.dll module loaded in this process; empty when there is none.
std::string loadedDsplibPath();

// Loads the file by its full path, before any plug-in does, so that the plug-ins and their
// machines share it; the module stays for the life of the process. False, with the reason, when
// it does not load.
bool preloadDsplib(const std::string &path, std::string &error);
