// Runs quarnel-host.exe from beside the test program, as a user would from a shell.
#pragma once

#include <string>

// The exit code, or -1 if it could not start or did not end in time (a minute unless said);
// what it prints on either stream goes to the file at outputPath.
int runProgram(const std::string &arguments, const std::string &outputPath, unsigned timeoutMs = 60000);
