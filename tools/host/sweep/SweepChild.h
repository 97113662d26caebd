// One machine of a sweep, in a process of its own: the host started by the sweep with the
// hidden option --sweep-machine NAME.dll and a plug-in. It takes the machine through what a
// user does with it and prints each step and figure in the sweep's line format.
#pragma once

#include "HostCommand.h"

// The exit code: 0 when every step was taken, 1 after a step that failed (and said why).
int runSweepChild(const HostCommand &command);
