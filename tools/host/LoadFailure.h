// Why Windows refused to load a plug-in, in words that say what to do about it: which DLL it
// needs and where Windows looked for it, or what the file is if it is no DLL for this host's
// processor (32-bit in quarnel-host, 64-bit in quarnel-host64).
#pragma once

#include <string>

// "cannot load PATH (error N): ..." for the error LoadLibrary gave.
std::string explainLoadFailure(const std::string &dllPath, unsigned long errorCode);

// Why this host cannot load the module at all, in the words of the load error ("it is not a
// 64-bit Windows DLL: ..."); empty when it is a module for this host's processor, or is no
// readable module.
std::string otherProcessorReason(const std::string &dllPath);
