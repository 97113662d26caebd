// Where the tests find the plug-ins and test machines: beside the test program.
#pragma once

#include <string>

std::string binaryFolder();
std::string binaryPath(const char *fileName);
