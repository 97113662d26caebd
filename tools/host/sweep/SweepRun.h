// The Gear-folder sweep: every machine DLL of the folder's Generators through the instrument
// plug-in and of its Effects through the effect plug-in, each in a child host of its own, so
// that a machine that crashes or hangs is a row of the table and the sweep goes on. The
// plug-ins' settings name the folder's Buzz main directory meanwhile, and are put back after.
#pragma once

#include "HostCommand.h"

#include <string>

// Progress goes to standard error as the sweep runs; the table and the summary line to
// report, and the HTML report to its file. The exit code: 0 when every machine passed, 1 when
// one did not or the report could not be written, 2 for a folder that is no Gear folder.
int runSweep(const HostCommand &command, std::string &report, std::string &error);
