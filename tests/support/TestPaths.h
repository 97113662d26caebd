// Where the tests find the plug-ins and test machines: beside the test program. The stand-in
// dsplib.dll lies in a folder of its own there, on no program's DLL search path; tests copy it
// into the Buzz folders they make.
#pragma once

#include <string>

std::string binaryFolder();
std::string binaryPath(const char *fileName);
std::string standinDsplibPath();
