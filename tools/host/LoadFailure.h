// Why Windows refused to load a plug-in, in words that say what to do about it: which DLL it
// needs and where Windows looked for it, or what the file is if it is no 32-bit DLL.
#pragma once

#include <string>

// "cannot load PATH (error N): ..." for the error LoadLibrary gave.
std::string explainLoadFailure(const std::string &dllPath, unsigned long errorCode);
